#pragma once
#include <glm/vec3.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "game/core/PrefabHolder.h"
#include "game/ui/UIManager.h"

// What the player's and the waiters' carried stacks have in common: how an item joins the
// top of a stack, and the full-stack warning label over the carrier's head.

/// Makes `item` the new top of the stack under `holder`, keeping its world position, and
/// jumps it to local (0, height, 0): power 1, one jump, 0.3 s, linear.
inline void JumpOntoStack(engine::World& world, engine::Node& item, engine::Node& holder, float height) {
    item.SetParent(&holder, true);
    // The item is ours now: a tween its last holder left running would pull it back off the stack.
    world.Tweens().Kill(item);
    world.Tweens().LocalJump(item, {0.0f, height, 0.0f}, 1.0f, 1, 0.3f).SetEase(engine::Ease::Linear);
}

/// A new warning label from the MaxText template under the screens manager's
/// MaxTextParent, shown only when `shown`. Nullptr without the screens manager, its parent
/// node or the template. The label outlives the level unless its carrier destroys it.
inline engine::Node* MakeWarningLabel(engine::World& world, bool shown) {
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    engine::Node* parent = ui ? ui->MaxTextParent.Get() : nullptr;
    if (!prefabs || !prefabs->MaxText || !parent) return nullptr;
    engine::Node* label = world.Instantiate(*prefabs->MaxText, parent);
    label->SetActive(shown);
    return label;
}

/// Puts `label` at the screen position of `anchor` as `camera` sees it. Nothing when any
/// of them is missing.
inline void PlaceWarningLabel(engine::Node* label, const engine::Node* anchor, const engine::Camera* camera) {
    if (!label || !anchor || !camera) return;
    // Under a canvas, world x and y are screen pixels; the label stays in its own plane.
    const glm::vec3 screen = camera->WorldToScreenPoint(anchor->Position());
    label->SetPosition({screen.x, screen.y, label->Position().z});
}
