#pragma once
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

/// How far a path goes.
enum class PathStatus {
    /// No walkable cell to stand on: nowhere to go.
    None,
    /// To the destination itself.
    Complete,
    /// To the walkable cell nearest the destination that can be reached from the start: the
    /// destination was blocked, off the grid, or cut off from the start.
    Partial,
};

/// A path over a walkable grid: the corners to walk through in order, the last being the
/// end of the path; the start is not among them. Heights are the floor's under each corner.
struct NavPath {
    PathStatus status = PathStatus::None;
    std::vector<glm::vec3> corners;
};

}  // namespace engine
