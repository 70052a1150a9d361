#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// Where a text sits in its rectangle.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };
EnumNames<TextAlignment> FieldEnumNames(TextAlignment);

/// A text label on a screen node. Unlike images, labels let presses through by default
/// (raycastTarget false): a label over a button does not take its presses.
class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    static void DescribeFields(FieldTable<Text>& fields);

    std::string text;
    /// Letter height in canvas units.
    float fontSize = 48.0f;
    TextAlignment alignment = TextAlignment::Centre;
};

}  // namespace engine
