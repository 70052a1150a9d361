#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/physics/RenderedShape.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {

/// What a Renderable draws. Composite draws nothing itself: its look is made of the
/// renderables of its child nodes (a customer of a capsule body and a sphere head). Model
/// draws the model named `model`, fitted into the box of `size` around `center`.
enum class PrimitiveShape { Box, Cylinder, Sphere, Capsule, Plane, Composite, Model };
EnumNames<PrimitiveShape> FieldEnumNames(PrimitiveShape);

/// A visible shape on its node, centred on it, scaled with it, drawn in its own material
/// colour. The renderer draws enabled renderables of active nodes; code may change the
/// colour at any time (a customer's tint). Sizes are the shape's extents before the node's
/// scale, metres: a box's edges; a cylinder's or capsule's diameter (x, z) and height (y);
/// a sphere's diameter (x); a plane's width (x) and depth (z), flat in the node's x-z plane;
/// a model's box, into which the renderer scales the model's own (so the size the game
/// relies on stays the file's, whatever the artist made), or zero for the model at its own
/// size with its origin at `center`. A model's colour goes to its materials named "Tint"
/// and "Glow" only.
class Renderable final : public Component, public RenderedShape {
public:
    static void DescribeFields(FieldTable<Renderable>& fields);

    PrimitiveShape shape = PrimitiveShape::Box;
    /// The shape's extents as described above, metres.
    glm::vec3 size{1.0f};
    /// Offset of the shape's centre from the node, in the node's local space.
    glm::vec3 center{0.0f};
    /// Model: the model's name (its file name under the models folder, without ".glb").
    std::string model;
    /// Model: looks to choose from instead of `model`; which one a node shows follows from
    /// its colour, so that differently tinted customers also differ in build and hair.
    std::vector<std::string> variants;

    /// The model this renderable shows now: `model`, or one of `variants`.
    const std::string& ModelName() const;

    /// The material colour, RGBA 0..1.
    const glm::vec4& Colour() const { return colour_; }
    void SetColour(const glm::vec4& colour) { colour_ = colour; }

    /// The box around the shape in the node's local space, before the node's scale. A
    /// composite has no shape of its own: its box is a point at its centre, so the
    /// rendered bounds of a node are those of the shapes of the composite's children
    /// (plus the composite's centre, which in practice lies among them).
    Bounds LocalRenderBounds() const override;

private:
    glm::vec4 colour_{1.0f};
};

}  // namespace engine
