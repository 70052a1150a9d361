/*
 * Turns the component's fields into scan settings, keeps the scanned map, and answers path queries
 * on it. Scan feeds CurrentSettings and the physics colliders to the scanner and raises the
 * version that agents compare. FindPath settles on walkable cells of one region for both ends,
 * tries a straight line, and only then searches and pulls the path tight. It works in member
 * buffers, so two calls on one grid must not overlap.
 */
#include "engine/nav/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// 2000 × 2000 cells: far beyond a restaurant, and 20 MB of search buffers at most.
constexpr int MaxCells = 4'000'000;

LayerMask MaskOf(const std::vector<int>& layers, const char* field) {
    LayerMask mask = 0;
    for (int layer : layers) {
        if (layer < 0 || layer > 31) {
            Log::Error(std::string("NavGrid: ") + field + " lists layer " + std::to_string(layer) +
                       ", which is not a layer (0..31); skipped");
            continue;
        }
        mask |= LayerBit(layer);
    }
    return mask;
}

std::string Text(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Rounds up so that the cells cover the whole length: 10.1 m in 0.25 m cells is 40.4, so 41. The
// small allowance keeps a quotient such as 80.00001, left by float rounding, at 80.
int CellsAlong(float length, float cell) { return std::max(1, static_cast<int>(std::ceil(length / cell - 1e-4f))); }

}  // namespace

void NavGrid::DescribeFields(FieldTable<NavGrid>& fields) {
    fields.Add("center", &NavGrid::center)
        .Add("size", &NavGrid::size)
        .Add("cellSize", &NavGrid::cellSize)
        .Range(0.05, 10)
        .Add("walkableLayers", &NavGrid::SetWalkableLayers)
        .Add("obstacleLayers", &NavGrid::SetObstacleLayers)
        .Add("agentRadius", &NavGrid::agentRadius)
        .Add("agentHeight", &NavGrid::agentHeight)
        .Add("stepHeight", &NavGrid::stepHeight);
}

void NavGrid::SetWalkableLayers(std::vector<int> layers) { walkableMask = MaskOf(layers, "walkableLayers"); }

void NavGrid::SetObstacleLayers(std::vector<int> layers) { obstacleMask = MaskOf(layers, "obstacleLayers"); }

void NavGrid::OnCreate() {
    if (Navigation* navigation = GetWorld().GetSystem<Navigation>()) navigation->Add(*this);
}

void NavGrid::OnDestroyed() {
    if (Navigation* navigation = GetWorld().GetSystem<Navigation>()) navigation->Remove(*this);
}

GridScanner::Settings NavGrid::CurrentSettings() const {
    float cell = cellSize;
    // Written as a negation so that NaN is caught as well.
    if (!(cell > 0.0f)) {
        Log::Error("NavGrid '" + GetNode()->Name() + "': cellSize " + Text(cellSize) +
                   " is not above 0; scanning with 0.25 m cells");
        cell = 0.25f;
    }
    const glm::vec3 extent = glm::max(size, glm::vec3(cell));
    // Widened before the multiplication, so that the product of two large counts does not overflow
    // int.
    long long cells = static_cast<long long>(CellsAlong(extent.x, cell)) * CellsAlong(extent.z, cell);
    if (cells > MaxCells) {
        // The count falls with the square of the edge, hence the root; the extra 1% makes room for
        // rounding up. A 1000 m square in 0.25 m cells has 16,000,000, so the edge becomes 0.25 *
        // 2 * 1.01 = 0.505 m, giving 1981 by 1981, about 3.9 million.
        const float coarser = cell * std::sqrt(static_cast<float>(cells) / static_cast<float>(MaxCells)) * 1.01f;
        Log::Error("NavGrid '" + GetNode()->Name() + "': " + std::to_string(cells) + " cells of " + Text(cell) +
                   " m is too many; scanning with " + Text(coarser) + " m cells");
        cell = coarser;
    }
    GridScanner::Settings settings;
    const glm::vec3 middle = GetNode()->Position() + center;
    settings.layout.cellSize = cell;
    settings.layout.width = CellsAlong(extent.x, cell);
    settings.layout.depth = CellsAlong(extent.z, cell);
    // Measured from the rounded counts, not from the box, so the grid stays centred: 41 cells of
    // 0.25 m over 10.1 m stick out 0.075 m on each side.
    settings.layout.origin =
        glm::vec2(middle.x, middle.z) -
        glm::vec2(static_cast<float>(settings.layout.width), static_cast<float>(settings.layout.depth)) * (cell * 0.5f);
    settings.top = middle.y + extent.y * 0.5f;
    settings.height = extent.y;
    settings.walkable = walkableMask;
    settings.obstacles = obstacleMask;
    settings.agentRadius = std::max(0.0f, agentRadius);
    settings.agentHeight = std::max(0.0f, agentHeight);
    settings.stepHeight = std::max(0.0f, stepHeight);
    return settings;
}

GridScanner::Result NavGrid::Scan() {
    static const std::vector<Collider*> none;
    const Physics* physics = GetWorld().GetSystem<Physics>();
    if (!physics && !warnedNoPhysics_) {
        warnedNoPhysics_ = true;
        Log::Error("NavGrid '" + GetNode()->Name() +
                   "': the world has no Physics system, so there is no floor to walk on; add it at start-up");
    }
    const GridScanner::Result result = scanner_.Scan(CurrentSettings(), physics ? physics->Colliders() : none, map_);
    // The first scan counts even if no cell changed, as on a grid without any floor.
    if (result.cellsChanged > 0 || !scanned_) ++version_;
    scanned_ = true;
    return result;
}

bool NavGrid::Contains(const glm::vec3& position) const {
    const glm::vec3 middle = GetNode()->Position() + center;
    return std::abs(position.x - middle.x) <= size.x * 0.5f && std::abs(position.z - middle.z) <= size.z * 0.5f;
}

bool NavGrid::IsWalkable(const glm::vec3& position) const {
    const glm::vec2 point(position.x, position.z);
    return map_.Walkable(map_.Layout().CellX(point), map_.Layout().CellZ(point));
}

// Clamping affects only the cell whose height is read, so a point on the far edge still gets a
// valid index; the point's own x and z are kept.
glm::vec3 NavGrid::Corner(const glm::vec2& point) const {
    const GridLayout& layout = map_.Layout();
    const int x = std::clamp(layout.CellX(point), 0, layout.width - 1);
    const int z = std::clamp(layout.CellZ(point), 0, layout.depth - 1);
    return {point.x, map_.FloorHeight(layout.Index(x, z)), point.y};
}

NavPath NavGrid::FindPath(const glm::vec3& from, const glm::vec3& to) {
    if (!scanned_) Scan();
    NavPath path;
    lastExpanded_ = 0;
    const GridLayout& layout = map_.Layout();
    const glm::vec2 start(from.x, from.z);
    glm::vec2 goal(to.x, to.z);

    const int startX = layout.CellX(start);
    const int startZ = layout.CellZ(start);
    const int startCell =
        map_.Walkable(startX, startZ) ? layout.Index(startX, startZ) : map_.NearestWalkable(start, -1);
    if (startCell < 0) return path;
    const int region = map_.Region(startCell);

    const int goalX = layout.CellX(goal);
    const int goalZ = layout.CellZ(goal);
    int goalCell = map_.Walkable(goalX, goalZ) ? layout.Index(goalX, goalZ) : -1;
    path.status = PathStatus::Complete;
    // An unreachable goal is replaced by the centre of the nearest cell in the start's region. The
    // start's own cell belongs to that region, so there is one to find and the result needs no
    // check.
    if (goalCell < 0 || map_.Region(goalCell) != region) {
        goalCell = map_.NearestWalkable(goal, region);
        goal = layout.CellCenter(goalCell);
        path.status = PathStatus::Partial;
    }

    corners_.clear();
    if (map_.LineOfSight(start, goal)) {
        corners_.push_back(goal);
    } else {
        pathfinder_.Search(map_, startCell, goalCell, cells_);
        lastExpanded_ = pathfinder_.Expanded();
        GridPathfinder::PullString(map_, start, cells_, goal, corners_);
    }
    path.corners.reserve(corners_.size());
    for (const glm::vec2& corner : corners_) path.corners.push_back(Corner(corner));
    return path;
}

}  // namespace engine
