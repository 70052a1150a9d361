#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// How an image shows only part of itself: not at all (None), from the left edge, from the
/// bottom edge, or as a sweep clockwise from the top (Radial360).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
EnumNames<FillMethod> FieldEnumNames(FillMethod);

/// A picture on a screen node, stretched over its rectangle and tinted by its colour.
class Image final : public Graphic {
public:
    static void DescribeFields(FieldTable<Image>& fields);

    /// The picture's name (a sprite of the game's atlas); empty draws a plain rectangle.
    std::string picture;
    FillMethod fillMethod = FillMethod::None;

    /// The shown fraction for a fill method, 0..1; values outside are clamped.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
