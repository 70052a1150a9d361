#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

enum class EarnType { Paid = 0, Free = 1 };
enum class RewardType { Table1 = 0, Table4 = 1, TableSlip = 2, PizzaMaker = 3, Delivery = 4, WaiterOffice = 5, PlayerOffice = 6, Event = 7 };

/// A purchasable spot on the floor: while the player stands on it, money flows in one unit
/// at a time until its price is paid (or, free, a bar fills and a rewarded ad is offered);
/// then its item grows out of the floor and the unlock is stored under its position key,
/// so that the next start puts the item in place at once.
class SpaceController final : public engine::Component {
public:
    EarnType earnType = EarnType::Paid;
    RewardType rewardType = RewardType::Table1;
    engine::TemplateRef SpwenVFX;
    engine::TemplateRef MoneyPrefab;
    engine::Handle<engine::Text> CostTxt;
    engine::Handle<engine::Image> CostProgress;
    engine::Handle<engine::Node> RewardImg;
    int Cost = 100;
    float progressPerCoin = 0.0f;
    engine::Handle<engine::Node> _PlayerTransform;
    /// Fired when the spot gives its item, live or restored at start.
    engine::Event OnAfterGetReward;
    bool isTriggered = false;

    void EventAfterFinishProgress();
    void AddItemDirectToEnv();
    void SetUpEnv() { AddItemDirectToEnv(); }

    static void DescribeFields(engine::FieldTable<SpaceController>& fields);

protected:
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;
};
