/*
 * Maps reward type numbers to item templates, and field names to the members that scene data fills
 * in.
 */
#include "game/core/PrefabHolder.h"

const engine::TemplateRef& PrefabHolder::ItemTemplate(int rewardType) const {
    // Static, so the reference returned for an out-of-range type stays valid after the call.
    static const engine::TemplateRef none;
    // The position in this array is the reward type: 0 gives Table1, 3 PizzaMachine, 6
    // PlayerOffice. Reordering it would make spots hand out other items; a new type goes at the
    // end, and the bound below follows the array's size.
    const engine::TemplateRef* items[] = {&Table1, &Table4, &TableSlip, &PizzaMachine, &Delivery, &WaiterOffice,
                                          &PlayerOffice};
    if (rewardType < 0 || rewardType >= static_cast<int>(std::size(items))) return none;
    return *items[rewardType];
}

void PrefabHolder::DescribeFields(engine::FieldTable<PrefabHolder>& fields) {
    fields.Add("Pizza", &PrefabHolder::Pizza)
        .Add("Money", &PrefabHolder::Money)
        .Add("PizzaBox", &PrefabHolder::PizzaBox)
        .Add("Bike", &PrefabHolder::Bike)
        .Add("CustomerPrefab", &PrefabHolder::CustomerPrefab)
        .Add("WaiterPrefab", &PrefabHolder::WaiterPrefab)
        .Add("Space", &PrefabHolder::Space)
        .Add("Table1", &PrefabHolder::Table1)
        .Add("Table4", &PrefabHolder::Table4)
        .Add("TableSlip", &PrefabHolder::TableSlip)
        .Add("PizzaMachine", &PrefabHolder::PizzaMachine)
        .Add("Delivery", &PrefabHolder::Delivery)
        .Add("WaiterOffice", &PrefabHolder::WaiterOffice)
        .Add("PlayerOffice", &PrefabHolder::PlayerOffice)
        .Add("MaxText", &PrefabHolder::MaxText);
}
