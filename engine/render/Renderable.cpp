#include "engine/render/Renderable.h"

namespace engine {

EnumNames<PrimitiveShape> FieldEnumNames(PrimitiveShape) {
    return {{"Box", PrimitiveShape::Box},         {"Cylinder", PrimitiveShape::Cylinder}, {"Sphere", PrimitiveShape::Sphere},
            {"Capsule", PrimitiveShape::Capsule}, {"Plane", PrimitiveShape::Plane},       {"Composite", PrimitiveShape::Composite}};
}

void Renderable::DescribeFields(FieldTable<Renderable>& fields) {
    fields.Add("shape", &Renderable::shape)
        .Add("size", &Renderable::size)
        .Add("center", &Renderable::center)
        .Add("colour", &Renderable::SetColour);
}

Bounds Renderable::LocalRenderBounds() const {
    glm::vec3 extent = size;
    switch (shape) {
        case PrimitiveShape::Sphere: extent = glm::vec3(size.x); break;
        case PrimitiveShape::Plane: extent.y = 0.0f; break;
        case PrimitiveShape::Composite: extent = glm::vec3(0.0f); break;
        case PrimitiveShape::Box:
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Capsule: break;
    }
    return Bounds::FromCenterSize(center, extent);
}

}  // namespace engine
