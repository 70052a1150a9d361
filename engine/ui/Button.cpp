/*
 * Tints a button's image by its state and raises the click event when a press is allowed. Setters
 * store their value and wake the button, whose next update applies the tint and sleeps again.
 * Presses and tints rest on the same test, CanBePressed.
 */
#include "engine/ui/Button.h"

#include "engine/ui/ScreenGroup.h"

namespace engine {

void Button::DescribeFields(FieldTable<Button>& fields) {
    fields.Add("interactable", &Button::SetInteractable)
        .Add("image", &Button::image_)
        .Add("normalColour", &Button::SetNormalColour)
        .Add("pressedColour", &Button::SetPressedColour)
        .Add("disabledColour", &Button::SetDisabledColour)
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
    RefreshTint();
    Sleep();
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // Drops the hold, or a button disabled while held would show the pressed colour once enabled
    // again.
    if (!interactable) held_ = false;
    RefreshTint();
    Wake();
}

void Button::SetTargetImage(Image* image) {
    image_ = image;
    Wake();
}

void Button::SetNormalColour(const glm::vec4& colour) {
    normalColour_ = colour;
    Wake();
}

void Button::SetPressedColour(const glm::vec4& colour) {
    pressedColour_ = colour;
    Wake();
}

void Button::SetDisabledColour(const glm::vec4& colour) {
    disabledColour_ = colour;
    Wake();
}

bool Button::CanBePressed() const { return interactable_ && IsActiveAndEnabled() && GroupsInteractable(); }

void Button::FindGroups() const {
    ScreenGroup::GroupsAt(*GetNode(), groups_);
    // Stored with the list so that GroupsInteractable can tell when the list is out of date.
    groupsGeneration_ = ScreenGroup::Generation();
    groupsKnown_ = true;
}

bool Button::Press() {
    if (!CanBePressed()) return false;
    onClick.Raise();
    return true;
}

const glm::vec4& Button::CurrentTint() const {
    // Tested before the hold, so a held button that cannot be pressed shows as disabled.
    if (!CanBePressed()) return disabledColour_;
    return held_ ? pressedColour_ : normalColour_;
}

void Button::SetHeld(bool held) {
    held_ = held;
    RefreshTint();
    Wake();
}

void Button::RefreshTint() {
    // A setter may run before OnCreate has looked up an image; OnCreate then tints from the stored
    // values.
    if (Image* image = image_.Get(); image && IsAlive()) image->SetTint(CurrentTint());
}

}  // namespace engine
