/*
 * Shows, hides and fades a branch of screen nodes, and answers what the groups above a node add up
 * to. The answers come from a walk up to the root at each question, so nodes below store nothing
 * that could go stale. Sleeping buttons would miss a change of interactability, so such changes
 * wake them, while the generation count tells keepers of a group list to gather it again.
 */
#include "engine/ui/ScreenGroup.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace engine {

void ScreenGroup::DescribeFields(FieldTable<ScreenGroup>& fields) {
    fields.Add("alpha", &ScreenGroup::SetAlpha)
        .Add("interactable", &ScreenGroup::SetInteractable)
        .Add("blocksInput", &ScreenGroup::blocksInput)
        .Method("Hide", &ScreenGroup::Hide);
}

void ScreenGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

void ScreenGroup::SetInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    WakeButtons();
}

void ScreenGroup::WakeButtons() {
    // Without a node there is no world to search, so a flag set that early wakes nothing; OnCreate
    // wakes the buttons later.
    if (!GetNode()) return;
    for (Button* button : GetWorld().FindObjectsOfType<Button>(true)) button->Wake();
}

void ScreenGroup::Show(float seconds) {
    // Stopped first, since a fade left running would go on writing alpha over the new one.
    fade_.Kill();
    SetInteractable(true);
    blocksInput = true;
    if (seconds <= 0.0f) {
        alpha_ = 1.0f;
        return;
    }
    fade_ = GetWorld().Tweens().Float(*this, [this] { return alpha_; }, [this](float alpha) { SetAlpha(alpha); }, 1.0f, seconds);
}

void ScreenGroup::Hide() {
    fade_.Kill();
    alpha_ = 0.0f;
    SetInteractable(false);
    blocksInput = false;
}

namespace {

// The enabled live groups on `node` and its ancestors, nearest first; `visit` returns false
// to stop. Without a list per node: buttons ask this every frame.
template <class Visit>
void VisitGroupsAt(const Node& node, Visit visit) {
    for (const Node* at = &node; at; at = at->Parent()) {
        if (!at->GetComponent<ScreenGroup>()) continue;
        for (const auto& component : at->Components()) {
            const ScreenGroup* group = ComponentAs<ScreenGroup>(component.get());
            if (group && group->IsAlive() && group->Enabled() && !visit(*group)) return;
        }
    }
}

}  // namespace

float ScreenGroup::AlphaAt(const Node& node) {
    float alpha = 1.0f;
    VisitGroupsAt(node, [&alpha](const ScreenGroup& group) {
        alpha *= group.alpha_;
        return true;
    });
    return alpha;
}

bool ScreenGroup::InteractableAt(const Node& node) {
    bool interactable = true;
    // The lambda assigns the flag and returns it, so the walk ends at the first group that says
    // no; with no group at all the answer stays true.
    VisitGroupsAt(node, [&interactable](const ScreenGroup& group) { return interactable = group.interactable_; });
    return interactable;
}

void ScreenGroup::OnCreate() {
    ++generation_;
    WakeButtons();
}

// Stays in its node's list, dead, until the end of the frame and is freed then: a list that
// held it must be gathered again before that.
void ScreenGroup::OnDestroyed() {
    ++generation_;
    WakeButtons();
}

void ScreenGroup::GroupsAt(const Node& node, std::vector<const ScreenGroup*>& groups) {
    groups.clear();
    for (const Node* at = &node; at; at = at->Parent()) {
        if (!at->GetComponent<ScreenGroup>()) continue;
        for (const auto& component : at->Components()) {
            const ScreenGroup* group = ComponentAs<ScreenGroup>(component.get());
            // Disabled groups are kept, since enabling one leaves the generation unchanged;
            // Interactable tests Enabled when it reads the list.
            if (group && group->IsAlive()) groups.push_back(group);
        }
    }
}

bool ScreenGroup::BlocksInputAt(const Node& node) {
    bool blocks = true;
    VisitGroupsAt(node, [&blocks](const ScreenGroup& group) { return blocks = group.blocksInput; });
    return blocks;
}

}  // namespace engine
