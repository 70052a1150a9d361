#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"

namespace engine {

/// A pressable screen node. A press is a pointer going down and coming up again over the
/// button (UiInput routes it), or a call of Press(); either raises onClick, but only while
/// the button can be pressed. It tints its image by state: normal, pressed, or disabled
/// while it cannot be pressed. The button owns its image's tint.
class Button final : public Component {
public:
    static void DescribeFields(FieldTable<Button>& fields);

    /// The press handlers, called in the order they were added.
    Event onClick;

    /// The button's own flag; groups above may still stop presses (see CanBePressed).
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    /// Interactable, active and enabled, and inside screen groups that are all interactable.
    bool CanBePressed() const;
    /// Raises onClick if the button can be pressed; returns whether it did.
    bool Press();

    /// The image it tints; the Image on its own node unless the scene names another.
    Image* TargetImage() const { return image_.Get(); }
    void SetTargetImage(Image* image);

    /// The tints for each state, RGBA 0..1.
    const glm::vec4& NormalColour() const { return normalColour_; }
    void SetNormalColour(const glm::vec4& colour);
    const glm::vec4& PressedColour() const { return pressedColour_; }
    void SetPressedColour(const glm::vec4& colour);
    const glm::vec4& DisabledColour() const { return disabledColour_; }
    void SetDisabledColour(const glm::vec4& colour);
    /// The state colour now.
    const glm::vec4& CurrentTint() const;
    /// Held down by the pointer (UiInput sets it).
    bool IsHeld() const { return held_; }
    void SetHeld(bool held);

protected:
    void OnCreate() override;
    void Update() override;
    void OnParentChanged() override {
        groupsKnown_ = false;
        Wake();
    }

private:
    void RefreshTint();
    /// ScreenGroup::InteractableAt for the button's node, from the groups above it as last
    /// found: they are looked for again only when the node or an ancestor was given a new
    /// parent, or a group was made or destroyed, since buttons ask at every update.
    bool GroupsInteractable() const {
        if (!groupsKnown_ || groupsGeneration_ != ScreenGroup::Generation()) FindGroups();
        return ScreenGroup::Interactable(groups_);
    }
    void FindGroups() const;

    // An update tints the image for these, for its groups' flags and for which groups lie
    // above it; then the button sleeps until one of them changes (the groups wake every
    // button of the world when theirs do), since buttons sit unchanged for most frames.
    bool interactable_ = true;
    bool held_ = false;
    Handle<Image> image_;
    glm::vec4 normalColour_{1.0f};
    glm::vec4 pressedColour_{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColour_{0.78f, 0.78f, 0.78f, 0.5f};
    mutable std::vector<const ScreenGroup*> groups_;
    mutable std::uint64_t groupsGeneration_ = 0;
    mutable bool groupsKnown_ = false;
};

}  // namespace engine
