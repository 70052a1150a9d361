#pragma once
#include <cmath>

#include <glm/vec2.hpp>

namespace engine {

/// Where a walkable grid lies: square cells of `cellSize` metres, `width` along world x and
/// `depth` along world z, from the corner `origin` (world x, z of the smallest corner).
/// Cell (x, z) has index z * width + x. Ground-plane points are glm::vec2(world x, world z).
struct GridLayout {
    glm::vec2 origin{0.0f};
    float cellSize = 0.25f;
    int width = 0;
    int depth = 0;

    /// Cell counts and indices; InGrid tells whether (x, z) is a cell of the grid.
    int CellCount() const { return width * depth; }
    int Index(int x, int z) const { return z * width + x; }
    int X(int index) const { return index % width; }
    int Z(int index) const { return index / width; }
    bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < depth; }
    /// Continuous grid coordinates of a ground point: cell (x, z) spans [x, x + 1) × [z, z + 1).
    glm::vec2 ToGrid(const glm::vec2& point) const { return (point - origin) / cellSize; }
    /// The cell holding a ground point (may lie outside the grid).
    int CellX(const glm::vec2& point) const { return static_cast<int>(std::floor(ToGrid(point).x)); }
    int CellZ(const glm::vec2& point) const { return static_cast<int>(std::floor(ToGrid(point).y)); }
    /// Ground point at the middle of a cell.
    glm::vec2 CellCenter(int x, int z) const {
        return origin + glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f) * cellSize;
    }
    glm::vec2 CellCenter(int index) const { return CellCenter(X(index), Z(index)); }

    /// Exact equality: the same cells in the same place.
    bool operator==(const GridLayout& other) const {
        return origin == other.origin && cellSize == other.cellSize && width == other.width && depth == other.depth;
    }
};

}  // namespace engine
