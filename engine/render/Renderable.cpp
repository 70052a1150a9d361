/*
 * Declares what a scene may set on a visible shape and derives two things from those settings: its
 * local bounding box and the model name to show. Both are computed on each call from the current
 * members, so changes take effect without a refresh.
 */
#include "engine/render/Renderable.h"

namespace engine {

EnumNames<PrimitiveShape> FieldEnumNames(PrimitiveShape) {
    return {{"Box", PrimitiveShape::Box},         {"Cylinder", PrimitiveShape::Cylinder}, {"Sphere", PrimitiveShape::Sphere},
            {"Capsule", PrimitiveShape::Capsule}, {"Plane", PrimitiveShape::Plane},       {"Composite", PrimitiveShape::Composite},
            {"Model", PrimitiveShape::Model}};
}

void Renderable::DescribeFields(FieldTable<Renderable>& fields) {
    fields.Add("shape", &Renderable::shape)
        .Add("size", &Renderable::size)
        .Add("center", &Renderable::center)
        .Add("model", &Renderable::model)
        .Add("variants", &Renderable::variants)
        .Add("colour", &Renderable::SetColour);
}

Bounds Renderable::LocalRenderBounds() const {
    glm::vec3 extent = size;
    switch (shape) {
        // Only x counts as the diameter; y and z of the size are ignored.
        case PrimitiveShape::Sphere: extent = glm::vec3(size.x); break;
        case PrimitiveShape::Plane: extent.y = 0.0f; break;
        case PrimitiveShape::Composite: extent = glm::vec3(0.0f); break;
        case PrimitiveShape::Box:
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Capsule:
        case PrimitiveShape::Model: break;
    }
    return Bounds::FromCenterSize(center, extent);
}

const std::string& Renderable::ModelName() const {
    if (variants.empty()) return model;
    // A stable pick from the colour: the same customer always looks the same.
    const auto channel = [this](int i) { return static_cast<unsigned>(colour_[i] * 255.0f + 0.5f); };
    // Each channel is rounded to 0..255 and weighted, so swapped channels usually give different
    // keys; alpha plays no part. White gives 255 * (73 + 151 + 31) = 65025, which among four
    // variants picks index 1. Recolouring or changing the list's length can change the pick.
    const unsigned key = channel(0) * 73u + channel(1) * 151u + channel(2) * 31u;
    return variants[key % variants.size()];
}

}  // namespace engine
