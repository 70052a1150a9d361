#include "engine/ui/Button.h"

#include "engine/ui/ScreenGroup.h"

namespace engine {

void Button::DescribeFields(FieldTable<Button>& fields) {
    fields.Add("interactable", &Button::SetInteractable)
        .Add("image", &Button::image_)
        .Add("normalColour", &Button::normalColour)
        .Add("pressedColour", &Button::pressedColour)
        .Add("disabledColour", &Button::disabledColour)
        .Add("onClick", &Button::onClick);
}

void Button::OnCreate() {
    if (!image_) image_ = GetComponent<Image>();
    // Groups found before now (a field set while the scene was built) may lie above a place
    // the node has left since, and re-parenting is reported only from now on.
    groupsKnown_ = false;
    RefreshTint();
}

void Button::Update() {
    // The frame loop updates only what is alive, active and enabled, which leaves the
    // button's own flag and the groups above it of what CanBePressed asks.
    Image* image = image_.Get();
    if (!image) return;
    const bool pressable = interactable_ && GroupsInteractable();
    image->SetTint(!pressable ? disabledColour : held_ ? pressedColour : normalColour);
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) held_ = false;
    RefreshTint();
}

bool Button::CanBePressed() const { return interactable_ && IsActiveAndEnabled() && GroupsInteractable(); }

void Button::FindGroups() const {
    ScreenGroup::GroupsAt(*GetNode(), groups_);
    groupsGeneration_ = ScreenGroup::Generation();
    groupsKnown_ = true;
}

bool Button::Press() {
    if (!CanBePressed()) return false;
    onClick.Raise();
    return true;
}

const glm::vec4& Button::CurrentTint() const {
    if (!CanBePressed()) return disabledColour;
    return held_ ? pressedColour : normalColour;
}

void Button::SetHeld(bool held) {
    held_ = held;
    RefreshTint();
}

void Button::RefreshTint() {
    if (Image* image = image_.Get(); image && IsAlive()) image->SetTint(CurrentTint());
}

}  // namespace engine
