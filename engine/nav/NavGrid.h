#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/GridMap.h"
#include "engine/nav/GridPathfinder.h"
#include "engine/nav/GridScanner.h"
#include "engine/nav/NavPath.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {

/// The walkable graph of a floor: square cells over a world-aligned box (the node's rotation
/// is ignored), each walkable or not as GridScanner rules it from the static colliders of
/// the Physics system: floor layers below, obstacle layers (tables, machines, counters,
/// offices, walls) widened by the agent's radius. Scan() brings it up to date after items
/// are placed; the first path asked of a grid that was never scanned scans it. Paths are A*
/// on eight neighbours without corner cutting, then straightened where the grid gives line
/// of sight. Agents find their grid through the Navigation system; the game finds every
/// grid with Navigation::ScanAll() (or World::FindObjectsOfType<NavGrid>()).
/// The fields are read at Scan(); changing one takes effect at the next scan.
class NavGrid final : public Component {
public:
    /// Centre of the covered box, as an offset from the node's position, metres.
    glm::vec3 center{0.0f};
    /// Edge lengths of the covered box, metres: x and z span the floor; rays are cast down
    /// from the box's top through its height.
    glm::vec3 size{20.0f, 4.0f, 20.0f};
    /// Edge of one cell, metres.
    float cellSize = 0.25f;
    /// Layers whose colliders are floor to walk on, and layers whose colliders block.
    LayerMask walkableMask = LayerBit(0);
    LayerMask obstacleMask = 0;
    /// Metres: obstacles are widened by the radius; an obstacle blocks only between the floor
    /// plus the step height and the floor plus the agent's height.
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float stepHeight = 0.2f;

    /// Scene fields: "center", "size", "cellSize", "walkableLayers" and "obstacleLayers"
    /// (lists of layer numbers), "agentRadius", "agentHeight", "stepHeight".
    static void DescribeFields(FieldTable<NavGrid>& fields);
    /// Set the masks from lists of layer numbers; a number outside 0..31 is logged and skipped.
    void SetWalkableLayers(std::vector<int> layers);
    void SetObstacleLayers(std::vector<int> layers);

    /// Re-rasterises the cells around what changed since the last scan (all of them on the
    /// first scan or after a change of settings) and returns what it did.
    GridScanner::Result Scan();
    /// Counts scans that changed any cell: agents re-path when it moves on.
    std::uint64_t Version() const { return version_; }
    /// False until the first scan.
    bool HasScanned() const { return scanned_; }

    /// A path from `from` to `to` (ground positions, heights ignored). A start off the grid or
    /// on a blocked cell first walks to the nearest walkable cell; a destination that cannot
    /// be reached gives a Partial path to the nearest walkable cell the start can reach.
    NavPath FindPath(const glm::vec3& from, const glm::vec3& to);

    /// True when the ground point lies within the covered box (as of the current fields).
    bool Contains(const glm::vec3& position) const;
    /// True when the cell under the point was walkable at the last scan.
    bool IsWalkable(const glm::vec3& position) const;
    /// The cells as of the last scan.
    const GridMap& Map() const { return map_; }
    /// Cells the last search expanded (0 when the path was a straight line).
    int LastSearchExpanded() const { return lastExpanded_; }

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    GridScanner::Settings CurrentSettings() const;
    glm::vec3 Corner(const glm::vec2& point) const;

    GridMap map_;
    GridScanner scanner_;
    GridPathfinder pathfinder_;
    std::vector<int> cells_;
    std::vector<glm::vec2> corners_;
    std::uint64_t version_ = 0;
    int lastExpanded_ = 0;
    bool scanned_ = false;
    bool warnedNoPhysics_ = false;
};

}  // namespace engine
