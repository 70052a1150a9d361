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

bool Button::CanBePressed() const { return interactable_ && IsActiveAndEnabled() && GroupsInteractable(); }

bool Button::GroupsInteractable() const {
    const Node& node = *GetNode();
    // Reading the placement leaves the node up to date, so that a later move of it or of an
    // ancestor, re-parenting included, changes its version.
    node.Position();
    const std::uint32_t version = node.WorldVersion();
    const std::uint64_t generation = ScreenGroup::Generation();
    if (!groupsKnown_ || version != groupsVersion_ || generation != groupsGeneration_) {
        ScreenGroup::GroupsAt(node, groups_);
        groupsVersion_ = version;
        groupsGeneration_ = generation;
        groupsKnown_ = true;
    }
    return ScreenGroup::Interactable(groups_);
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
