#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/nav/GridMap.h"
#include "engine/nav/GridPathfinder.h"
#include "engine/nav/NavGrid.h"
#include "engine/physics/Bounds.h"

/// The autoplay's picture of the floor: the cells of the level's walkable grid, with the
/// zones it wants to keep out of on its way (purchasable spots it is not buying: walking
/// across one pays most of its price) blocked as well. Ground points are
/// glm::vec2(world x, world z).
class MentalMap {
public:
    /// Takes in `grid`'s cells as of its last scan, with every zone of `keepOut` blocked.
    /// Cheap when neither the grid, its scan nor the zones changed since the last call.
    void Update(const engine::NavGrid& grid, const std::vector<engine::Bounds>& keepOut);

    /// Fills `corners` with the way from `from` to `to`, the end last: around obstacles and
    /// around the kept-out zones except the ones that hold `from` or `to`. False (and
    /// `corners` empty) when `to` cannot be reached that way.
    bool FindPath(const glm::vec2& from, const glm::vec2& to, std::vector<glm::vec2>& corners);
    /// The way the chef's path-following agent walks when given the destination `to` from
    /// `from`: the corners of the path the walkable grid gives it (zones not counted), to
    /// the nearest reachable cell when `to` cannot be reached. Empty when it cannot move.
    void AgentPath(const glm::vec2& from, const glm::vec2& to, std::vector<glm::vec2>& corners);
    /// Whether the straight walk between the points keeps to walkable cells and out of the
    /// kept-out zones.
    bool ClearWay(const glm::vec2& from, const glm::vec2& to) const { return map_.LineOfSight(from, to); }
    /// Where to stand to be in `zone`: the walkable cell nearest `near` well inside it (its
    /// middle at least `inset` metres in from every side), off every other kept-out zone.
    /// Failing that, any walkable cell inside it, then one whose middle lies at most 0.1 m
    /// outside it (the chef's body still reaches in). Nothing when even that fails.
    std::optional<glm::vec2> PlaceIn(const engine::Bounds& zone, const glm::vec2& near) const;
    /// The walkable cell nearest `near` (within a few metres) from which the chef's body
    /// is clear of `zone`.
    std::optional<glm::vec2> PlaceOutside(const engine::Bounds& zone, const glm::vec2& near) const;
    /// Whether the chef's body, its centre at `point`, touches `zone`.
    static bool Touches(const engine::Bounds& zone, const glm::vec2& point);
    /// Whether a straight walk between the points crosses only walkable cells (zones not
    /// counted).
    bool LineOfSight(const glm::vec2& from, const glm::vec2& to) const { return floor_.LineOfSight(from, to); }
    /// Whether the chef can stand at the ground point, out of the kept-out zones.
    bool Free(const glm::vec2& point) const { return map_.Walkable(Layout().CellX(point), Layout().CellZ(point)); }
    const engine::GridLayout& Layout() const { return floor_.Layout(); }

private:
    /// Opens again, in `map_`, the walkable cells of every kept-out zone that holds `point`,
    /// noting them in `opened_`.
    void OpenZonesAt(const glm::vec2& point);
    int StandingCell(const glm::vec2& point) const;

    engine::Handle<const engine::NavGrid> grid_;
    std::uint64_t version_ = 0;
    bool ready_ = false;
    std::vector<engine::Bounds> keepOut_;
    engine::GridMap floor_;
    engine::GridMap map_;
    engine::GridPathfinder pathfinder_;
    std::vector<int> cells_;
    std::vector<int> opened_;
};
