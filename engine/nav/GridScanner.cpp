/*
 * Works out which grid cells an agent can stand on, and at what floor height, from a list of
 * colliders. Scan compares the colliders that count with those kept from its last call, and hands
 * Rasterise either the rectangles around the differences or the whole grid. The new list and
 * settings are stored before that, because RectOf and Rasterise read them from the members. Cells
 * outside the rectangles keep their old values, so each call must pass the same map.
 */
#include "engine/nav/GridScanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav/GridMap.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

constexpr float NoFloor = -std::numeric_limits<float>::max();

}  // namespace

// A difference in any field forces a full scan, so a field added to Settings must be compared here
// too, or cells would stay stale after it changes.
bool GridScanner::Settings::operator==(const Settings& other) const {
    return layout == other.layout && top == other.top && height == other.height && walkable == other.walkable &&
           obstacles == other.obstacles && agentRadius == other.agentRadius && agentHeight == other.agentHeight &&
           stepHeight == other.stepHeight;
}

bool GridScanner::RectOf(const Bounds& bounds, CellRect& rect) const {
    const GridLayout& layout = settings_.layout;
    // Obstacles reach out by the agent's radius; floors do not, but one rule for both keeps
    // the bookkeeping simple at the cost of a few extra cells.
    const float reach = settings_.agentRadius + layout.cellSize;
    const glm::vec2 low = layout.ToGrid({bounds.min.x - reach, bounds.min.z - reach});
    const glm::vec2 high = layout.ToGrid({bounds.max.x + reach, bounds.max.z + reach});
    if (high.x < 0.0f || high.y < 0.0f || low.x >= static_cast<float>(layout.width) ||
        low.y >= static_cast<float>(layout.depth))
        return false;
    // The test above leaves some overlap, so after clamping x0 <= x1 and z0 <= z1. With the grid's
    // origin at 0, cells of 0.25 and a radius of 0.4, a box from x 1 to 2 reaches from 0.35 to
    // 2.65 and gives cells 1 to 10.
    rect.x0 = std::max(0, static_cast<int>(std::floor(low.x)));
    rect.z0 = std::max(0, static_cast<int>(std::floor(low.y)));
    rect.x1 = std::min(layout.width - 1, static_cast<int>(std::floor(high.x)));
    rect.z1 = std::min(layout.depth - 1, static_cast<int>(std::floor(high.y)));
    return true;
}

GridScanner::Result GridScanner::Scan(const Settings& settings, const std::vector<Collider*>& colliders,
                                      GridMap& map) {
    next_.clear();
    for (const Collider* collider : colliders) {
        if (collider->IsTrigger() || collider->IsMovingBody() || !collider->IsActiveAndEnabled()) continue;
        const int layer = collider->Layer();
        const bool floor = MaskHas(settings.walkable, layer);
        const bool obstacle = MaskHas(settings.obstacles, layer);
        if (!floor && !obstacle) continue;
        Seen seen;
        seen.id = collider->Id();
        seen.floor = floor;
        seen.obstacle = obstacle;
        seen.shape = collider->Shape();
        seen.bounds = seen.shape.Aabb();
        if (obstacle) seen.footprint = Footprint::Of(seen.shape);
        next_.push_back(seen);
    }
    std::sort(next_.begin(), next_.end(), [](const Seen& a, const Seen& b) { return a.id < b.id; });

    Result result;
    result.full = !scanned_ || !(settings == settings_);
    if (!(map.Layout() == settings.layout)) map.Reset(settings.layout);
    const std::vector<Seen> before = result.full ? std::vector<Seen>{} : std::move(seen_);
    seen_.swap(next_);
    settings_ = settings;
    scanned_ = true;

    dirty_.clear();
    if (!result.full) {
        auto mark = [this](const Seen& seen) {
            CellRect rect;
            if (RectOf(seen.bounds, rect)) dirty_.push_back(rect);
        };
        auto old = before.begin();
        auto now = seen_.begin();
        // Merges two lists that both ascend by id, which is what the sort is for: with 3, 5, 8
        // before and 3, 8, 9 now, 5 is marked as gone, 9 as new, and 3 and 8 are compared.
        while (old != before.end() || now != seen_.end()) {
            if (now == seen_.end() || (old != before.end() && old->id < now->id)) {
                mark(*old++);
            } else if (old == before.end() || now->id < old->id) {
                mark(*now++);
            } else {
                if (old->floor != now->floor || old->obstacle != now->obstacle || !(old->shape == now->shape)) {
                    // A moved collider needs both places redone: the old one to free its cells,
                    // the new one to claim them.
                    mark(*old);
                    mark(*now);
                }
                ++old;
                ++now;
            }
        }
        int area = 0;
        for (const CellRect& rect : dirty_) area += rect.Area();
        // Overlapping rectangles count more than once, as they are also rasterised more than once.
        // On 80 by 80 cells a sum of 3200 still patches and 3201 goes full.
        result.full = area * 2 > settings.layout.CellCount();
    }
    if (result.full) {
        dirty_.assign(1, CellRect{0, 0, settings.layout.width - 1, settings.layout.depth - 1});
    }
    for (const CellRect& rect : dirty_) Rasterise(rect, map, result);
    // Flips of walkability can join or split regions; a full scan relabels even without flips, as
    // the map may just have been reset.
    if (result.full || result.cellsChanged > 0) map.Relabel();
    return result;
}

void GridScanner::Rasterise(const CellRect& rect, GridMap& map, Result& result) {
    const GridLayout& layout = settings_.layout;
    const int rectWidth = rect.x1 - rect.x0 + 1;
    floor_.assign(static_cast<std::size_t>(rect.Area()), NoFloor);
    blocked_.assign(static_cast<std::size_t>(rect.Area()), 0);
    auto local = [&](int x, int z) { return static_cast<std::size_t>((z - rect.z0) * rectWidth + (x - rect.x0)); };
    // Each collider visits only the cells under its own box, so a scan costs the cells the
    // colliders cover rather than cells times colliders.
    auto forCellsUnder = [&](const Bounds& bounds, auto&& visit) {
        const glm::vec2 low = layout.ToGrid({bounds.min.x, bounds.min.z});
        const glm::vec2 high = layout.ToGrid({bounds.max.x, bounds.max.z});
        const int x0 = std::max(rect.x0, static_cast<int>(std::floor(low.x)));
        const int z0 = std::max(rect.z0, static_cast<int>(std::floor(low.y)));
        const int x1 = std::min(rect.x1, static_cast<int>(std::floor(high.x)));
        const int z1 = std::min(rect.z1, static_cast<int>(std::floor(high.y)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) visit(x, z, layout.CellCenter(x, z));
        }
    };

    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    // Floors come first because the obstacle pass measures from each cell's highest floor. Both
    // passes go through the whole of seen_, not just what changed, since the rectangle is rebuilt
    // from nothing.
    for (const Seen& seen : seen_) {
        if (!seen.floor) continue;
        forCellsUnder(seen.bounds, [&](int x, int z, const glm::vec2& center) {
            const auto hit = RaycastShape(seen.shape, {center.x, settings_.top, center.y}, down, settings_.height);
            if (!hit) return;
            float& floor = floor_[local(x, z)];
            floor = std::max(floor, settings_.top - hit->distance);
        });
    }
    for (const Seen& seen : seen_) {
        if (!seen.obstacle) continue;
        forCellsUnder(seen.bounds.Expanded(settings_.agentRadius), [&](int x, int z, const glm::vec2& center) {
            const std::size_t cell = local(x, z);
            const float floor = floor_[cell];
            if (floor == NoFloor || blocked_[cell]) return;
            // With the floor at 0, a step of 0.2 and a height of 2, a box whose top is at 0.2 or
            // whose underside is at 2 does not block, while one spanning 0.1 to 0.3 can.
            if (seen.bounds.max.y <= floor + settings_.stepHeight || seen.bounds.min.y >= floor + settings_.agentHeight)
                return;
            if (seen.footprint.Distance(center) <= settings_.agentRadius) blocked_[cell] = 1;
        });
    }
    for (int z = rect.z0; z <= rect.z1; ++z) {
        for (int x = rect.x0; x <= rect.x1; ++x) {
            const std::size_t cell = local(x, z);
            const int index = layout.Index(x, z);
            const bool walkable = floor_[cell] != NoFloor && !blocked_[cell];
            // Compared before the write, so a cell in two overlapping rectangles counts as changed
            // once. A change of floor height alone is stored but not counted.
            if (walkable != map.Walkable(x, z)) ++result.cellsChanged;
            map.SetWalkable(x, z, walkable);
            map.SetFloorHeight(index, walkable ? floor_[cell] : 0.0f);
        }
    }
    result.cellsScanned += rect.Area();
}

}  // namespace engine
