#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/UpgradeDialog.h"

/// The waiters' upgrade dialog: their walking speed, their carrying capacity and their
/// number (two per count level), each stored per game level, bought for money or granted
/// by a rewarded ad. Every refresh raises OnUpdateVars, on which the waiters re-read speed
/// and capacity and the waiters' office hires up to the count.
class WaiterDialog final : public UpgradeDialog {
public:
    engine::Handle<engine::Button> Speed;
    engine::Handle<engine::Button> Capacity;
    engine::Handle<engine::Button> Counter;
    engine::Handle<engine::Button> FSpeed;
    engine::Handle<engine::Button> FCapacity;
    engine::Handle<engine::Button> FCount;
    engine::Handle<engine::Image> SpeedProgress;
    engine::Handle<engine::Image> CapacityProgress;
    engine::Handle<engine::Image> CounterProgress;
    engine::Handle<engine::Button> closeBTN;

    /// "WSpeedLevel", "WCapacityLevel" and "WCountLevel" followed by the game level.
    int SpeedLevel() const;
    void SetSpeedLevel(int level);
    int CapacityLevel() const;
    void SetCapacityLevel(int level);
    int CountLevel() const;
    void SetCountLevel(int level);

    void OnShowPanel() { SetPanel(); }
    /// Refreshes prices (in full digits: "$19000"), bars and buttons, then raises
    /// OnUpdateVars.
    void SetPanel();
    void OnClickSpeedBTN();
    void OnClickCapacityBTN();
    void OnClickCounterBTN();

    /// A free count step lands this long after the reward, in real time.
    static constexpr double FreeCountDelay = 2.0;

    static void DescribeFields(engine::FieldTable<WaiterDialog>& fields);

protected:
    void OnFirstActive() override;
};
