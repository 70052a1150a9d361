#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/nav/GridLayout.h"

namespace engine {

/// The cells of a walkable grid: walkable or not, the floor height under each, and the
/// connected regions that agents can walk between (cells joined through their four sides;
/// with corners never cut, the diagonal steps join nothing more).
class GridMap {
public:
    /// Lays the grid out anew, every cell blocked.
    void Reset(const GridLayout& layout);
    /// Where the cells lie.
    const GridLayout& Layout() const { return layout_; }

    /// False outside the grid.
    bool Walkable(int x, int z) const { return layout_.InGrid(x, z) && walkable_[Padded(x, z)] != 0; }
    /// By cell index (valid indices only).
    bool Walkable(int index) const { return walkable_[Padded(layout_.X(index), layout_.Z(index))] != 0; }
    /// Marks a cell of the grid; Relabel afterwards brings the regions up to date.
    void SetWalkable(int x, int z, bool walkable) {
        std::uint8_t& cell = walkable_[Padded(x, z)];
        const std::uint8_t value = walkable ? 1 : 0;
        if (cell == value) return;
        cell = value;
        revision_ = NextRevision();
        NoteChange(Padded(x, z));
    }
    void SetWalkable(int index, bool walkable) { SetWalkable(layout_.X(index), layout_.Z(index), walkable); }
    /// The walkable flags framed by a border of blocked cells one cell wide, for loops that
    /// walk the grid without bounds tests: cell (x, z) is at Padded(x, z), x and z from -1 to
    /// width and depth.
    const std::uint8_t* PaddedCells() const { return walkable_.data(); }
    int PaddedWidth() const { return layout_.width + 2; }
    int Padded(int x, int z) const { return (z + 1) * PaddedWidth() + x + 1; }
    /// Changes whenever the walkable flags do, and is never the same for two maps whose flags
    /// differ: what a search derives from the flags may be kept while it stays the same.
    std::uint64_t Revision() const { return revision_; }
    /// The framed indices of the cells whose flags changed since the map had `revision`, in
    /// the order they changed (a cell may be listed more than once), in [*first, *last);
    /// false when this map never had that revision or keeps its changes only from later on:
    /// then any cell may have changed.
    bool ChangedSince(std::uint64_t revision, const int*& first, const int*& last) const;
    /// World height of the floor the cell's downward ray met (meaningful on walkable cells).
    float FloorHeight(int index) const { return floor_[index]; }
    void SetFloorHeight(int index, float height) { floor_[index] = height; }
    /// Number of walkable cells.
    int WalkableCount() const;

    /// Region number of a walkable cell (from 0), -1 for a blocked one. Valid after Relabel.
    int Region(int index) const { return region_[Padded(layout_.X(index), layout_.Z(index))]; }
    /// Recomputes the regions after cells changed, and the counts OpenBox reads.
    void Relabel();
    /// True when every cell from (minX, minZ) to (maxX, maxZ), both included, lies in the grid
    /// and is walkable, read in constant time from counts made at the last Relabel. False
    /// also when a cell changed since then (the counts are of an older state): the caller
    /// must then look cell by cell. In line: string pulling asks it for most lines.
    bool OpenBox(int minX, int minZ, int maxX, int maxZ) const {
        if (countsRevision_ != revision_ || minX < 0 || minZ < 0 || maxX >= layout_.width || maxZ >= layout_.depth)
            return false;
        const auto row = static_cast<std::size_t>(layout_.width) + 1;
        const std::uint32_t* counts = blockedBefore_.data();
        const std::size_t low = static_cast<std::size_t>(minZ) * row;
        const std::size_t high = static_cast<std::size_t>(maxZ + 1) * row;
        const auto left = static_cast<std::size_t>(minX);
        const auto right = static_cast<std::size_t>(maxX) + 1;
        // Unsigned: the sum wraps back to the count even where a partial sum would not fit.
        return counts[high + right] - counts[high + left] - counts[low + right] + counts[low + left] == 0;
    }

    /// True when the straight line between two ground points crosses only walkable cells,
    /// passing a corner only where both cells beside it are walkable.
    bool LineOfSight(const glm::vec2& from, const glm::vec2& to) const;
    /// The walkable cell whose centre is nearest to a ground point (inside the grid or not),
    /// among the cells of `region`, or of any region when `region` is negative; ties go to the
    /// lower index. -1 when there is none.
    int NearestWalkable(const glm::vec2& point, int region) const;

private:
    static std::uint64_t NextRevision();
    void NoteChange(int cell);

    // The changes since the map had journalBase_, each with the revision it gave the map;
    // past MaxChanges the journal starts again from the latest revision.
    static constexpr std::size_t MaxChanges = 4096;
    struct Change {
        std::uint64_t revision;
        int cell;
    };
    std::vector<Change> changes_;
    std::vector<int> changedCells_;  // the cells of changes_, in step with it
    std::uint64_t journalBase_ = 0;

    GridLayout layout_;
    std::uint64_t revision_ = 0;
    std::vector<std::uint8_t> walkable_;  // framed, see PaddedCells
    std::vector<float> floor_;
    std::vector<int> region_;             // framed too
    std::vector<int> stack_;
    // blockedBefore_[z * (width + 1) + x]: blocked cells with both coordinates below (x, z),
    // as of countsRevision_ (0: none made).
    std::vector<std::uint32_t> blockedBefore_;
    std::uint64_t countsRevision_ = 0;
};

}  // namespace engine
