#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

/// A pile of money notes on the floor: payers hand it notes, which jump into the next slot
/// of its grid; the player walking onto it collects them one per frame, 5 money units each.
/// The count survives restarts under the pile's position key.
class MoneyController final : public engine::Component {
public:
    /// Notes per grid row (along Z) and rows per layer (along X); at least 1 each.
    int Raw = 4;
    int Column = 2;
    glm::vec3 Spacing{0.02f};
    engine::Handle<engine::Node> _PlayerTransform;
    glm::vec3 PrefabScale{0.3f, 0.05f, 0.15f};
    engine::Handle<engine::Node> PrefabParent;
    engine::TemplateRef MoneyPrefab;
    bool isTriggered = false;

    /// Takes one note onto the pile (the caller made it and forgets it).
    void MoneyArrived(engine::Node* money);
    /// The local position of note number `index` in the note node's space.
    glm::vec3 SlotPosition(int index) const;
    /// The pile's position key, e.g. "(2.50, 0.00, -14.00)".
    std::string PositionKey() const;
    /// Design time: fill the pile for `Money` units (one note per 5, rounded up).
    void AddMoneyInEditor(int Money);
    /// Design time: remove every note.
    void CleanParent();

    static void DescribeFields(engine::FieldTable<MoneyController>& fields);

protected:
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;
};
