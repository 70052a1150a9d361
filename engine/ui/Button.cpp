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
    RefreshTint();
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) held_ = false;
    RefreshTint();
}

bool Button::CanBePressed() const {
    return interactable_ && IsActiveAndEnabled() && ScreenGroup::InteractableAt(*GetNode());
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
