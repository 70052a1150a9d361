/*
 * Keeps two copies of the walkable grid: `floor_` as it was scanned, and `map_` with the kept-out
 * zones blocked as well. FindPath and PlaceOutside work on `map_`; AgentPath works on `floor_`,
 * because it mimics an agent that knows nothing of zones. Update has to come first, since the path
 * and place searches find nothing until it has taken in a grid that has cells. FindPath changes
 * `map_` while it runs and puts it back before returning, and it shares its search buffers with
 * AgentPath.
 */
#include "MentalMap.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

namespace {

// How far outside a zone the chef's centre must stay for its body (radius 0.35) to stay
// out of it, with a little to spare.
constexpr float ZoneClearance = 0.45f;
// The chef's body, from its collider.
constexpr float BodyRadius = 0.35f;
// A place to stand is looked for this far in from a zone's sides first, then right up to
// them, then this far outside.
constexpr float StandInsets[] = {0.25f, 0.0f, -0.1f};
// How far around the chef a place outside a zone is looked for, metres.
constexpr float StepOutSearch = 3.0f;

// Order counts: the same zones listed in another order read as a change, which costs Update a
// rebuild but gives no wrong result.
bool SameZones(const std::vector<engine::Bounds>& a, const std::vector<engine::Bounds>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Height is ignored, and `point.y` is compared with the zone's z. A positive margin grows the zone
// on all four sides and a negative one shrinks it: with -0.25, a zone from 0 to 2 holds 0.25 to
// 1.75, and one narrower than 0.5 holds nothing.
bool Holds(const engine::Bounds& zone, const glm::vec2& point, float margin) {
    return point.x >= zone.min.x - margin && point.x <= zone.max.x + margin && point.y >= zone.min.z - margin &&
           point.y <= zone.max.z + margin;
}

// The cells whose centres lie within `margin` of the zone, seen from above.
template <class Visit>
void ForCellsOf(const engine::GridLayout& layout, const engine::Bounds& zone, float margin, Visit visit) {
    // The range is clamped to the grid, so `visit` only gets indices that lie within it, even for
    // a zone that hangs over the edge.
    const int x0 = std::max(0, layout.CellX({zone.min.x - margin, 0.0f}));
    const int x1 = std::min(layout.width - 1, layout.CellX({zone.max.x + margin, 0.0f}));
    const int z0 = std::max(0, layout.CellZ({0.0f, zone.min.z - margin}));
    const int z1 = std::min(layout.depth - 1, layout.CellZ({0.0f, zone.max.z + margin}));
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // The range also takes in border cells that the box merely cuts into; those whose
            // centre lies outside are dropped here.
            if (Holds(zone, layout.CellCenter(x, z), margin)) visit(x, z);
        }
    }
}

}  // namespace

// Both maps are copies, so a later scan of the grid shows up only after the next call. The zones
// are blocked on a fresh copy of `floor_`, which also frees the cells of zones no longer listed.
void MentalMap::Update(const engine::NavGrid& grid, const std::vector<engine::Bounds>& keepOut) {
    if (ready_ && grid_.Get() == &grid && version_ == grid.Version() && SameZones(keepOut, keepOut_)) return;
    grid_ = &grid;
    version_ = grid.Version();
    keepOut_ = keepOut;
    floor_ = grid.Map();
    map_ = floor_;
    const engine::GridLayout& layout = floor_.Layout();
    for (const engine::Bounds& zone : keepOut_) {
        // Blocking reaches 0.45 m beyond the zone: with a side at x = 2, centres up to 2.45 are
        // shut, and a chef at 2.46 reaches only to 2.11.
        ForCellsOf(layout, zone, ZoneClearance, [&](int x, int z) { map_.SetWalkable(x, z, false); });
    }
    ready_ = layout.CellCount() > 0;
}

// Without this a path could neither start in a kept-out zone nor end in one, as all its cells are
// blocked in `map_`.
void MentalMap::OpenZonesAt(const glm::vec2& point) {
    const engine::GridLayout& layout = floor_.Layout();
    for (const engine::Bounds& zone : keepOut_) {
        if (!Holds(zone, point, ZoneClearance)) continue;
        ForCellsOf(layout, zone, ZoneClearance, [&](int x, int z) {
            // Cells already open are skipped, so `opened_` names only those that must be shut
            // again, each once. Cells blocked in `floor_` are real obstacles and stay shut.
            if (map_.Walkable(x, z) || !floor_.Walkable(x, z)) return;
            map_.SetWalkable(x, z, true);
            opened_.push_back(layout.Index(x, z));
        });
    }
}

// Reads `map_`, so FindPath calls it only after opening the zones at both ends. The -1 sets no
// region for the search, and a negative result means that no cell was found.
int MentalMap::StandingCell(const glm::vec2& point) const {
    const engine::GridLayout& layout = floor_.Layout();
    const int x = layout.CellX(point);
    const int z = layout.CellZ(point);
    return map_.Walkable(x, z) ? layout.Index(x, z) : map_.NearestWalkable(point, -1);
}

bool MentalMap::FindPath(const glm::vec2& from, const glm::vec2& to, std::vector<glm::vec2>& corners) {
    corners.clear();
    if (!ready_) return false;
    opened_.clear();
    OpenZonesAt(from);
    OpenZonesAt(to);
    const engine::GridLayout& layout = floor_.Layout();
    const int start = StandingCell(from);
    const int goal = StandingCell(to);
    bool found = start >= 0 && goal >= 0;
    if (found) {
        // A start or an end just off the walkable cells (the body brushing an obstacle)
        // counts from the middle of the nearest cell.
        const glm::vec2 begin = map_.Walkable(layout.CellX(from), layout.CellZ(from)) ? from : layout.CellCenter(start);
        const glm::vec2 end = map_.Walkable(layout.CellX(to), layout.CellZ(to)) ? to : layout.CellCenter(goal);
        // A clear straight walk needs no search and gives a single corner. Otherwise the search
        // fills `cells_`, which PullString turns into corners.
        if (map_.LineOfSight(begin, end)) {
            corners.push_back(end);
        } else {
            found = pathfinder_.Search(map_, start, goal, cells_);
            if (found) engine::GridPathfinder::PullString(map_, begin, cells_, end, corners);
        }
    }
    // Runs on failure too: Update returns early when nothing has changed, so a zone left open here
    // would stay open for later calls.
    for (int cell : opened_) map_.SetWalkable(cell, false);
    opened_.clear();
    return found;
}

void MentalMap::AgentPath(const glm::vec2& from, const glm::vec2& to, std::vector<glm::vec2>& corners) {
    corners.clear();
    if (!ready_) return;
    // The same choices as NavGrid::FindPath, on the same cells.
    const engine::GridLayout& layout = floor_.Layout();
    const int startX = layout.CellX(from);
    const int startZ = layout.CellZ(from);
    const int start = floor_.Walkable(startX, startZ) ? layout.Index(startX, startZ) : floor_.NearestWalkable(from, -1);
    if (start < 0) return;
    const int region = floor_.Region(start);
    glm::vec2 goal = to;
    const int goalX = layout.CellX(to);
    const int goalZ = layout.CellZ(to);
    int goalCell = floor_.Walkable(goalX, goalZ) ? layout.Index(goalX, goalZ) : -1;
    // Walkable floor that lies in another region, such as behind a closed wall, is no use as a
    // goal. The goal then moves to the centre of the nearest cell in the start's own region.
    if (goalCell < 0 || floor_.Region(goalCell) != region) {
        goalCell = floor_.NearestWalkable(to, region);
        if (goalCell < 0) return;
        goal = layout.CellCenter(goalCell);
    }
    if (floor_.LineOfSight(from, goal)) {
        corners.push_back(goal);
    } else if (pathfinder_.Search(floor_, start, goalCell, cells_)) {
        engine::GridPathfinder::PullString(floor_, from, cells_, goal, corners);
    }
}

bool MentalMap::Touches(const engine::Bounds& zone, const glm::vec2& point) { return Holds(zone, point, BodyRadius); }

std::optional<glm::vec2> MentalMap::PlaceIn(const engine::Bounds& zone, const glm::vec2& near) const {
    if (!ready_) return std::nullopt;
    const engine::GridLayout& layout = floor_.Layout();
    // `zone` is told apart from the others by comparing boxes, so it must equal its entry in
    // `keepOut_` exactly, or it would rule out its own cells.
    auto inOtherZone = [&](const glm::vec2& point) {
        for (const engine::Bounds& other : keepOut_) {
            if (!(other == zone) && Holds(other, point, ZoneClearance)) return true;
        }
        return false;
    };
    for (const float inset : StandInsets) {
        std::optional<glm::vec2> best;
        float bestDistance = std::numeric_limits<float>::max();
        // The inset turns into a negative margin. For a zone from 0 to 2 the passes accept centres
        // in 0.25 to 1.75, then 0 to 2, then -0.1 to 2.1. `floor_` is asked because `map_` has the
        // zone itself blocked.
        ForCellsOf(layout, zone, -inset, [&](int x, int z) {
            const glm::vec2 centre = layout.CellCenter(x, z);
            if (!floor_.Walkable(x, z) || inOtherZone(centre)) return;
            const float distance = glm::distance(centre, near);
            if (distance < bestDistance) {
                best = centre;
                bestDistance = distance;
            }
        });
        // An earlier pass wins even when a later one would offer a cell nearer to `near`.
        if (best) return best;
    }
    return std::nullopt;
}

std::optional<glm::vec2> MentalMap::PlaceOutside(const engine::Bounds& zone, const glm::vec2& near) const {
    if (!ready_) return std::nullopt;
    const engine::GridLayout& layout = floor_.Layout();
    const engine::Bounds window{{near.x - StepOutSearch, 0.0f, near.y - StepOutSearch},
                                {near.x + StepOutSearch, 0.0f, near.y + StepOutSearch}};
    std::optional<glm::vec2> best;
    float bestDistance = std::numeric_limits<float>::max();
    ForCellsOf(layout, window, 0.0f, [&](int x, int z) {
        const glm::vec2 centre = layout.CellCenter(x, z);
        // The centre must be more than 0.5 m from the zone, body radius plus 0.15. Asking `map_`
        // keeps the chef from stepping out of one zone into another kept-out one.
        if (!map_.Walkable(x, z) || Holds(zone, centre, BodyRadius + 0.15f)) return;
        const float distance = glm::distance(centre, near);
        if (distance < bestDistance) {
            best = centre;
            bestDistance = distance;
        }
    });
    return best;
}
