#include "engine/ui/ScreenGroup.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace engine {

void ScreenGroup::DescribeFields(FieldTable<ScreenGroup>& fields) {
    fields.Add("alpha", &ScreenGroup::SetAlpha)
        .Add("interactable", &ScreenGroup::interactable)
        .Add("blocksInput", &ScreenGroup::blocksInput)
        .Method("Hide", &ScreenGroup::Hide);
}

void ScreenGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

void ScreenGroup::Show(float seconds) {
    fade_.Kill();
    interactable = true;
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
    interactable = false;
    blocksInput = false;
}

float ScreenGroup::AlphaAt(const Node& node) {
    float alpha = 1.0f;
    for (const Node* at = &node; at; at = at->Parent()) {
        for (const ScreenGroup* group : at->GetComponents<ScreenGroup>()) {
            if (group->Enabled()) alpha *= group->alpha_;
        }
    }
    return alpha;
}

bool ScreenGroup::InteractableAt(const Node& node) {
    for (const Node* at = &node; at; at = at->Parent()) {
        for (const ScreenGroup* group : at->GetComponents<ScreenGroup>()) {
            if (group->Enabled() && !group->interactable) return false;
        }
    }
    return true;
}

bool ScreenGroup::BlocksInputAt(const Node& node) {
    for (const Node* at = &node; at; at = at->Parent()) {
        for (const ScreenGroup* group : at->GetComponents<ScreenGroup>()) {
            if (group->Enabled() && !group->blocksInput) return false;
        }
    }
    return true;
}

}  // namespace engine
