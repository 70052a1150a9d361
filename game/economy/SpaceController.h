#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

enum class EarnType { Paid = 0, Free = 1 };
enum class RewardType { Table1 = 0, Table4 = 1, TableSlip = 2, PizzaMaker = 3, Delivery = 4, WaiterOffice = 5, PlayerOffice = 6, Event = 7 };

engine::EnumNames<EarnType> FieldEnumNames(EarnType);
engine::EnumNames<RewardType> FieldEnumNames(RewardType);

/// A purchasable spot on the floor: while the player stands on it, money flows in one unit
/// at a time until its price is paid (or, free, a bar fills and a rewarded ad is offered);
/// then its item grows out of the floor and the unlock is stored under its position key,
/// so that the next start puts the item in place at once.
class SpaceController final : public engine::Component {
public:
    EarnType earnType = EarnType::Paid;
    RewardType rewardType = RewardType::Table1;
    engine::TemplateRef SpawnVFX;
    engine::TemplateRef MoneyPrefab;
    engine::Handle<engine::Text> CostTxt;
    engine::Handle<engine::Image> CostProgress;
    engine::Handle<engine::Node> RewardImg;
    int Cost = 100;
    float progressPerCoin = 0.0f;
    engine::Handle<engine::Node> playerTransform;
    /// Fired when the spot gives its item, live or restored at start.
    engine::Event OnAfterGetReward;
    bool isTriggered = false;

    /// Completion: a free spot asks for a rewarded ad whose reward gives the item; a paid
    /// spot stores its unlock and gives the item. The item is given once, however many
    /// paying tasks or granted rewards reach this.
    void EventAfterFinishProgress();
    /// At start: with an unlock stored under the position key, puts the item in place at
    /// once (no effects), fires OnAfterGetReward and removes the spot; an Event spot stays.
    void AddItemDirectToEnv();
    void SetUpEnv() { AddItemDirectToEnv(); }
    /// The spot's position key, e.g. "(2.50, 0.00, -14.00)", from where it stands at rest
    /// (a wake-up spot under a sleeper table that is still growing included).
    std::string PositionKey() const;
    /// The value of an unlock entry; only the key's presence is ever tested.
    static constexpr const char* UnlockValue = "Enble";

    /// Scene fields: "earnType", "rewardType", "SpwenVFX", "MoneyPrefab", "CostTxt",
    /// "CostProgress", "RewardImg", "Cost", "OnAfterGetReward"; operation "SetUpEnv".
    static void DescribeFields(engine::FieldTable<SpaceController>& fields);

protected:
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;

private:
    engine::Task IncreaseProgress();
    engine::Task PayProgress();
    engine::Task FillProgress();
    engine::Task AddItem();
    /// The item template of `rewardType`; nullptr for Event, or (logged) when missing.
    const engine::Template* ItemTemplate() const;
    void SwitchOffZone();
    /// Tells the run's ledger that this spot gives its item now.
    void NoteUnlock();
    void ShowCost(const std::string& text);

    // Set once the item is being given (live or restored): overlapping paying tasks and a
    // reward granted twice must not give it again.
    bool isCompleting_ = false;
};
