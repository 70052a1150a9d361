#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/tween/Tween.h"

namespace engine {

/// A group of screen nodes (its node and everything under it) shown and hidden together.
/// Its alpha multiplies the colours drawn under it; when not interactable, no button under
/// it takes a press; when not blocking input, nothing under it is hit by a press, which
/// passes to whatever lies behind. Nested groups combine: alphas multiply, and the flags
/// hold only where every group above agrees.
class ScreenGroup final : public Component {
public:
    static void DescribeFields(FieldTable<ScreenGroup>& fields);

    /// 0..1; values outside are clamped.
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    /// Whether buttons under it take presses.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool blocksInput = true;

    /// Shows the group: makes it interactable and blocking at once and fades its alpha to
    /// 1 over `seconds` (at once when not above 0), with the tweens' default easing.
    void Show(float seconds);
    /// Hides the group at once: alpha 0, neither interactable nor blocking; a fade still
    /// running from Show is stopped.
    void Hide();

    /// The product of the alphas of the groups on `node` and its ancestors.
    static float AlphaAt(const Node& node);
    /// Whether every group on `node` and its ancestors is interactable.
    static bool InteractableAt(const Node& node);
    /// Whether every group on `node` and its ancestors blocks input.
    static bool BlocksInputAt(const Node& node);

    /// The live groups on `node` and its ancestors (whether enabled or not), nearest first:
    /// what InteractableAt reads, for a caller that keeps the list while the node's place in
    /// the tree and Generation stay as they were. While Generation stays, no group of the
    /// list has been destroyed, so its pointers stay valid.
    static void GroupsAt(const Node& node, std::vector<const ScreenGroup*>& groups);
    /// Whether every enabled group of such a list is interactable.
    static bool Interactable(const std::vector<const ScreenGroup*>& groups) {
        for (const ScreenGroup* group : groups) {
            if (group->Enabled() && !group->interactable_) return false;
        }
        return true;
    }
    /// Counts the groups made and destroyed on this thread: a list of groups from GroupsAt
    /// stays whole and alive while it is unchanged (groups only ever leave a node by being
    /// destroyed).
    static std::uint64_t Generation() { return generation_; }

protected:
    void OnCreate() override;
    void OnEnabledChanged() override { WakeButtons(); }
    void OnDestroyed() override;

private:
    // Per thread, as each game plays on its own thread; a count from another world on the
    // same thread only makes a list be gathered again. Read inline: buttons ask every frame.
    static inline thread_local std::uint64_t generation_ = 0;

    /// Buttons sleep while nothing they tint for changes: a change of a group's flag, its
    /// being enabled, made or destroyed wakes every button of the world.
    void WakeButtons();

    bool interactable_ = true;
    float alpha_ = 1.0f;
    TweenRef fade_;
};

}  // namespace engine
