#pragma once
#include <optional>

#include "engine/physics/Bounds.h"

namespace engine {

class Node;

/// The world-space axis-aligned box around a box given in `node`'s local space, after the
/// node's scale, rotation and position.
Bounds TransformBounds(const Node& node, const Bounds& local);

/// The rendered bounding box of `node`: the world-space box around what every enabled
/// RenderedShape component of it and of its active descendants draws now; nullopt when nothing is drawn.
std::optional<Bounds> RenderBounds(const Node& node);

}  // namespace engine
