/*
 * Binds an image's fields and their enum names, and keeps the fill fraction within range.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

EnumNames<FillMethod> FieldEnumNames(FillMethod) {
    return {{"None", FillMethod::None}, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
            {"Radial360", FillMethod::Radial360}};
}

void Image::DescribeFields(FieldTable<Image>& fields) {
    fields.Inherit<Graphic>()
        .Add("picture", &Image::picture)
        .Add("fillMethod", &Image::fillMethod)
        .Add("fillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

}  // namespace engine
