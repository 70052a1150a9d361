/*
 * Binds the fields that drawables share and works out the colour to draw, leaving the stored
 * colour and tint untouched.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/ScreenGroup.h"

namespace engine {

void Graphic::DescribeFields(FieldTable<Graphic>& fields) {
    fields.Add("colour", &Graphic::SetColour).Add("raycastTarget", &Graphic::raycastTarget);
}

glm::vec4 Graphic::DisplayColour() const {
    glm::vec4 colour = colour_ * tint_;
    colour.a *= ScreenGroup::AlphaAt(*GetNode());
    return colour;
}

}  // namespace engine
