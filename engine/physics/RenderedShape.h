#pragma once
#include "engine/physics/Bounds.h"

namespace engine {

/// Implemented by a component that draws something (the renderer's shape component), so
/// that the rendered bounding box of a node can be measured here without this layer knowing
/// the renderer: `class Renderable final : public Component, public RenderedShape`.
class RenderedShape {
public:
    virtual ~RenderedShape() = default;
    /// The box around what is drawn, in its node's local space before the node's scale,
    /// metres (for a primitive of edge lengths `size` centred on the node: ±size / 2).
    virtual Bounds LocalRenderBounds() const = 0;
};

}  // namespace engine
