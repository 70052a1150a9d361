/*
 * Sorts the zones' boxes into a uniform grid over x and z and finds those that meet a given box.
 * Build sizes the grid and packs the zone indices cell by cell into one array; Query reads the
 * cells under its box and tests each candidate exactly. Both turn boxes into cells through
 * CellsUnder, so they agree on where a zone lies. The zones are read through a pointer to the
 * caller's vector, which must stay alive and unchanged until the next Build. Query is const but
 * writes the shared marks, so two queries on one index must not run at the same time.
 */
#include "engine/physics/ZoneIndex.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A cell is at least as wide as the widest zone, so that most zones lie in one to four
// cells, and the grid has at most a few cells per zone, so that zones far apart do not
// make a huge empty grid.
constexpr float SmallestCell = 0.5f;
// Together these bound the grid: 10 zones allow 4 * 10 + 64 = 104 cells.
constexpr std::size_t CellsPerZone = 4;
constexpr std::size_t SpareCells = 64;

// Leaves y out, since the grid has no height. One infinite x or z would spoil the extent for all
// zones.
bool Finite(const Bounds& box) {
    return std::isfinite(box.min.x) && std::isfinite(box.max.x) && std::isfinite(box.min.z) && std::isfinite(box.max.z);
}

}  // namespace

bool ZoneIndex::CellsUnder(const Bounds& box, CellRange& range) const {
    // Phrased as a negated "overlaps" because comparisons with NaN are false: such a box is
    // refused here and never reaches the cast to int.
    if (!(box.max.x >= minX_ && box.min.x <= maxX_ && box.max.z >= minZ_ && box.min.z <= maxZ_)) return false;
    // Clamped first, then cut toward zero: the same cell as the floor of the unclamped
    // value, clamped, without a call to floor (the box is a number, as tested above).
    auto cell = [this](float value, float origin, int count) {
        // With origin 1, cells of 2 and 5 columns, 7.5 gives 3.25 and so cell 3, while -4 is
        // clamped to cell 0.
        const float at = (value - origin) / cellSize_;
        return static_cast<int>(std::clamp(at, 0.0f, static_cast<float>(count - 1)));
    };
    range = {cell(box.min.x, minX_, columns_), cell(box.max.x, minX_, columns_), cell(box.min.z, minZ_, rows_),
             cell(box.max.z, minZ_, rows_)};
    return true;
}

void ZoneIndex::Build(const std::vector<TriggerProxy>& zones) {
    zones_ = &zones;
    // Zero columns mean that there is no grid, which Query checks; it stays so when no zone is
    // finite.
    columns_ = rows_ = 0;
    cellStart_.clear();
    entries_.clear();
    unplaced_.clear();
    // Marks and stamp are reset together: Query raises the stamp before using it, so a mark of 0
    // means not yet seen.
    seen_.assign(zones.size(), 0);
    stamp_ = 0;
    bool any = false;
    float widest = SmallestCell;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const Bounds& box = zones[i].bounds;
        if (!Finite(box)) {
            unplaced_.push_back(static_cast<int>(i));
            continue;
        }
        if (!any) {
            minX_ = box.min.x, maxX_ = box.max.x, minZ_ = box.min.z, maxZ_ = box.max.z;
            any = true;
        }
        minX_ = std::min(minX_, box.min.x), maxX_ = std::max(maxX_, box.max.x);
        minZ_ = std::min(minZ_, box.min.z), maxZ_ = std::max(maxZ_, box.max.z);
        widest = std::max({widest, box.max.x - box.min.x, box.max.z - box.min.z});
    }
    if (!any) return;
    // No finite zone is wider than a cell, so it touches at most two columns and two rows;
    // doubling the size below keeps that true.
    cellSize_ = widest;
    const std::size_t limit = CellsPerZone * zones.size() + SpareCells;
    for (;;) {
        // Counted in double so that a vast, sparse floor cannot overflow before the limit is
        // checked. The extra 1 gives the far edge a cell: an extent of 10 with cells of 2 makes 6
        // columns.
        const double columns = std::floor((maxX_ - minX_) / cellSize_) + 1.0;
        const double rows = std::floor((maxZ_ - minZ_) / cellSize_) + 1.0;
        if (columns * rows <= static_cast<double>(limit)) {
            columns_ = static_cast<int>(columns);
            rows_ = static_cast<int>(rows);
            break;
        }
        cellSize_ *= 2.0f;
    }
    // One entry more than there are cells, so that the last cell also has an end.
    cellStart_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    auto eachCell = [this](const Bounds& box, auto visit) {
        CellRange range{};
        if (!CellsUnder(box, range)) return;
        for (int row = range.firstRow; row <= range.lastRow; ++row) {
            for (int column = range.firstColumn; column <= range.lastColumn; ++column)
                visit(static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column));
        }
    };
    for (const TriggerProxy& zone : zones) {
        // Counts go one slot ahead so that the running sum below turns them into starts: cells
        // with 2, 0 and 3 zones hold 0, 2, 0, 3 and become 0, 2, 2, 5.
        if (Finite(zone.bounds)) eachCell(zone.bounds, [this](std::size_t cell) { ++cellStart_[cell + 1]; });
    }
    for (std::size_t cell = 1; cell < cellStart_.size(); ++cell) cellStart_[cell] += cellStart_[cell - 1];
    entries_.resize(cellStart_.back());
    // Write positions are a copy, because cellStart_ must keep the starts for Query.
    std::vector<std::uint32_t> filled(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (!Finite(zones[i].bounds)) continue;
        eachCell(zones[i].bounds, [&](std::size_t cell) { entries_[filled[cell]++] = static_cast<int>(i); });
    }
}

void ZoneIndex::Query(const Bounds& box, std::vector<int>& found) const {
    found.clear();
    if (!zones_) return;
    const std::vector<TriggerProxy>& zones = *zones_;
    // Tested before the early return below, since these zones are in no cell and a box beside the
    // grid may still meet them.
    for (int index : unplaced_) {
        if (zones[static_cast<std::size_t>(index)].bounds.Intersects(box)) found.push_back(index);
    }
    CellRange range{};
    if (columns_ == 0 || !CellsUnder(box, range)) return;
    if (range.firstColumn == range.lastColumn && range.firstRow == range.lastRow) {
        // A walker's box mostly lies in one cell, where every zone appears once: no marks.
        const std::size_t cell = static_cast<std::size_t>(range.firstRow) * static_cast<std::size_t>(columns_) +
                                 static_cast<std::size_t>(range.firstColumn);
        for (std::uint32_t at = cellStart_[cell]; at < cellStart_[cell + 1]; ++at) {
            const int index = entries_[at];
            if (zones[static_cast<std::size_t>(index)].bounds.Intersects(box)) found.push_back(index);
        }
        return;
    }
    // A new stamp makes all earlier marks stale at once, without clearing the array for each
    // query.
    if (++stamp_ == 0) {
        // After four billion queries the marks wrap; start them over.
        std::fill(seen_.begin(), seen_.end(), 0);
        // Not 0, which the freshly cleared marks hold and which would make every zone look already
        // found.
        stamp_ = 1;
    }
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                     static_cast<std::size_t>(column);
            for (std::uint32_t at = cellStart_[cell]; at < cellStart_[cell + 1]; ++at) {
                const int index = entries_[at];
                std::uint32_t& mark = seen_[static_cast<std::size_t>(index)];
                if (mark == stamp_) continue;
                // Marked before the test, so a zone that spans four cells is tested once even when
                // it does not intersect.
                mark = stamp_;
                if (zones[static_cast<std::size_t>(index)].bounds.Intersects(box)) found.push_back(index);
            }
        }
    }
}

}  // namespace engine
