#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

/// The level's catalogue of object templates, from which the game creates everything at
/// run time. A singleton of the level scene, registered at creation so that every other
/// component may use it from its own first activation on.
class PrefabHolder final : public engine::Component {
public:
    // One per thread: several games may play side by side on their own threads (simulate).
    inline static thread_local engine::Handle<PrefabHolder> Instance;

    engine::TemplateRef Pizza;
    engine::TemplateRef Money;
    engine::TemplateRef PizzaBox;
    engine::TemplateRef Bike;
    engine::TemplateRef CustomerPrefab;
    engine::TemplateRef WaiterPrefab;
    engine::TemplateRef Space;
    // The unlockable items, in the order of the spots' reward types 0 to 6.
    engine::TemplateRef Table1;
    engine::TemplateRef Table4;
    engine::TemplateRef TableSlip;
    engine::TemplateRef PizzaMachine;
    engine::TemplateRef Delivery;
    engine::TemplateRef WaiterOffice;
    engine::TemplateRef PlayerOffice;
    engine::TemplateRef MaxText;

    /// The item template of reward type `rewardType` (0: Table1 ... 6: PlayerOffice), or
    /// an empty reference outside that range.
    const engine::TemplateRef& ItemTemplate(int rewardType) const;

    static void DescribeFields(engine::FieldTable<PrefabHolder>& fields);

protected:
    void OnCreate() override { Instance = this; }
};
