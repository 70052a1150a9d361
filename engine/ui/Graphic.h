#pragma once
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {

/// Base of what a screen node draws (Image, Text): a colour, a tint set by the button that
/// targets it, and whether presses hit it.
class Graphic : public Component {
public:
    static void DescribeFields(FieldTable<Graphic>& fields);

    /// The designer's colour, RGBA 0..1.
    const glm::vec4& Colour() const { return colour_; }
    void SetColour(const glm::vec4& colour) { colour_ = colour; }
    /// A factor set by a Button for its state (normal, pressed, disabled); white otherwise.
    const glm::vec4& Tint() const { return tint_; }
    void SetTint(const glm::vec4& tint) { tint_ = tint; }
    /// What is drawn: colour times tint, alpha times that of the screen groups above.
    glm::vec4 DisplayColour() const;

    /// Whether a press over it stops here (and goes to the button it belongs to).
    bool raycastTarget = true;

private:
    glm::vec4 colour_{1.0f};
    glm::vec4 tint_{1.0f};
};

}  // namespace engine
