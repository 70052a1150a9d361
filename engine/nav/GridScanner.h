#pragma once
#include <cstdint>
#include <vector>

#include "engine/nav/Footprint.h"
#include "engine/nav/GridLayout.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class Collider;
class GridMap;

/// Turns the static colliders into walkable cells, and remembers what it saw so that the
/// next scan redoes only the cells around the colliders that appeared, vanished, moved,
/// changed shape or changed layer.
///
/// A cell is walkable when a ray cast down from the top of the scanned band through the
/// cell's centre meets a collider on a walkable-floor layer (the highest such hit is the
/// cell's floor) and no collider on an obstacle layer covers the centre, widened by the
/// agent's radius, between the floor plus the step height and the floor plus the agent's
/// height. Triggers and moving bodies are neither floor nor obstacle.
class GridScanner {
public:
    struct Settings {
        GridLayout layout;
        /// World heights of the scanned band: rays start at `top` and reach `top - height`.
        float top = 0.0f;
        float height = 0.0f;
        LayerMask walkable = 0;
        LayerMask obstacles = 0;
        float agentRadius = 0.0f;
        float agentHeight = 0.0f;
        float stepHeight = 0.0f;

        bool operator==(const Settings& other) const;
    };

    /// What a scan did.
    struct Result {
        bool full = false;
        int cellsScanned = 0;
        int cellsChanged = 0;
    };

    /// Brings `map` up to date with `colliders`; redoes every cell on the first scan, when
    /// the settings changed, or when the changed area is over half of the grid.
    Result Scan(const Settings& settings, const std::vector<Collider*>& colliders, GridMap& map);

private:
    struct Seen {
        std::uint64_t id = 0;
        bool floor = false;
        bool obstacle = false;
        WorldShape shape;
        Bounds bounds;
        Footprint footprint;
    };
    struct CellRect {
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // inclusive
        int Area() const { return (x1 - x0 + 1) * (z1 - z0 + 1); }
    };

    bool RectOf(const Bounds& bounds, CellRect& rect) const;
    void Rasterise(const CellRect& rect, GridMap& map, Result& result);

    Settings settings_;
    bool scanned_ = false;
    std::vector<Seen> seen_;
    std::vector<Seen> next_;
    std::vector<CellRect> dirty_;
    std::vector<float> floor_;
    std::vector<std::uint8_t> blocked_;
};

}  // namespace engine
