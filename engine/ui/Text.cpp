/*
 * Binds a label's fields and the names its alignments go by.
 */
#include "engine/ui/Text.h"

namespace engine {

EnumNames<TextAlignment> FieldEnumNames(TextAlignment) {
    return {{"TopLeft", TextAlignment::TopLeft},       {"Top", TextAlignment::Top},
            {"TopRight", TextAlignment::TopRight},     {"Left", TextAlignment::Left},
            {"Centre", TextAlignment::Centre},         {"Right", TextAlignment::Right},
            {"BottomLeft", TextAlignment::BottomLeft}, {"Bottom", TextAlignment::Bottom},
            {"BottomRight", TextAlignment::BottomRight}};
}

void Text::DescribeFields(FieldTable<Text>& fields) {
    // The shared drawable fields come in through Inherit; Range follows fontSize directly because
    // it applies to the field added just before it, giving 1 to 1000.
    fields.Inherit<Graphic>().Add("text", &Text::text).Add("fontSize", &Text::fontSize).Range(1, 1000).Add("alignment", &Text::alignment);
}

}  // namespace engine
