#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/UpgradeDialog.h"

/// The owner's upgrade dialog: walking speed, carrying capacity and customers' eating
/// speed, each stored per game level, bought for money or granted by a rewarded ad.
/// Every refresh raises OnUpdateVars, on which the player and the customers re-read them.
class PlayerDialog final : public UpgradeDialog {
public:
    engine::Handle<engine::Button> Speed;
    engine::Handle<engine::Button> Capacity;
    engine::Handle<engine::Button> Price;
    engine::Handle<engine::Button> FSpeed;
    engine::Handle<engine::Button> FCapacity;
    engine::Handle<engine::Button> FPrice;
    engine::Handle<engine::Image> SpeedProgress;
    engine::Handle<engine::Image> CapacityProgress;
    engine::Handle<engine::Image> PriceProgress;
    engine::Handle<engine::Button> closeBTN;

    /// "PSpeedLevel", "PCapacityLevel" and "PEatSpeed" followed by the game level.
    int SpeedLevel() const;
    void SetSpeedLevel(int level);
    int CapacityLevel() const;
    void SetCapacityLevel(int level);
    int EatSpeed() const;
    void SetEatSpeed(int level);

    void OnShowPanel() { SetPanel(); }
    /// Refreshes prices, bars and buttons, then raises OnUpdateVars.
    void SetPanel();
    void OnClickSpeedBTN();
    void OnClickCapacityBTN();
    void OnClickPriceBTN();

    static void DescribeFields(engine::FieldTable<PlayerDialog>& fields);

protected:
    void OnFirstActive() override;
};
