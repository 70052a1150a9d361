#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/UiRect.h"

/// Celebrates a money reward before it is paid: twenty note images pop up one per frame
/// inside this node's rectangle, rest for a second, swoop into the money counter and
/// vanish; only then does the caller's action run.
class MoneySpawner final : public engine::Component {
public:
    /// The screen node the notes fly into (the money counter).
    engine::Handle<engine::Node> targetPoint;
    /// One note image, a screen node.
    engine::TemplateRef MoneyPrefab;
    /// This node's own rectangle, the area where notes appear.
    engine::Handle<engine::UiRect> CurrentRect;

    /// Starts the effect; `action` (may be empty) runs when it has ended.
    void ShowAddMoney(std::function<void()> action);

    static void DescribeFields(engine::FieldTable<MoneySpawner>& fields);

protected:
    void OnFirstActive() override;

private:
    engine::Task ShowMoney(std::function<void()> action);
    glm::vec3 RandomVectorFromRect(const engine::UiRect& rect) const;
};
