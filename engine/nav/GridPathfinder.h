#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class GridMap;

/// Shortest paths over the cells of a GridMap: eight neighbours, diagonal steps only where
/// both cells beside them are walkable (no corner cutting), costs 1 and sqrt(2). The search
/// is A* with the octile distance as heuristic, expanding only jump points (jump point
/// search): straight and diagonal runs over open floor are walked without entering the open
/// list, and a run stops only where a wall ends beside it or the goal lies on it. Where each
/// straight run from each cell stops is worked out once per state of the map, so that a
/// diagonal run, which tries both straight runs at each of its cells, costs its own length
/// rather than its length times the floor's width. The paths are as short as plain A*'s, from far fewer expansions (a corner to
/// corner path over the restaurant floor: eleven thousand cells by plain A*, a few hundred
/// jump points here). Ties are broken by a total order (lower cost, then nearer the goal,
/// then lower index), so the same grid gives the same path on every platform. Holds its
/// search buffers between searches.
class GridPathfinder {
public:
    /// Fills `path` with the cell indices of a shortest path from `start` to `goal`, both
    /// included, each a neighbour of the one before; false (and `path` empty) when the goal
    /// cannot be reached.
    bool Search(const GridMap& map, int start, int goal, std::vector<int>& path);
    /// Jump points expanded by the last search.
    int Expanded() const { return expanded_; }

    /// Straightens a cell path: from `start`, the corners at which the straight line to the
    /// next cell centre would leave walkable cells, then `goal`. `start` is excluded.
    static void PullString(const GridMap& map, const glm::vec2& start, const std::vector<int>& cells,
                           const glm::vec2& goal, std::vector<glm::vec2>& corners);

private:
    /// The jump point met walking from framed cell `from` in direction (dx, dz), or -1 where
    /// the walk runs into a wall or the frame. Cells are GridMap::Padded indices.
    int Jump(const std::uint8_t* cells, int rowStride, int from, int dx, int dz, int goal) const;
    /// Jump's diagonal walk with the straight runs read from runs_ (which must be ready).
    int JumpDiagonal(const std::uint8_t* cells, int rowStride, int from, int dx, int dz, int goal) const;
    /// The straight run's jump point by walking it cell by cell.
    static int WalkStraight(const std::uint8_t* cells, int rowStride, int from, int dx, int dz, int goal);
    /// Brings runs_ up to the map's state (or leaves it empty for a map too large for it),
    /// filling again only the lines near the cells that changed since it was last brought up.
    void PrepareRuns(const GridMap& map);

    // For each framed cell and straight direction (+x, -x, +z, -z), where its run stops:
    // k > 0, at the jump point k cells on; k <= 0, at a wall after -k open cells.
    std::vector<std::int16_t> runs_;
    std::uint64_t runsRevision_ = 0;
    // Marks of the rows and columns whose runs a change of cells made stale.
    std::vector<std::uint8_t> staleRows_;
    std::vector<std::uint8_t> staleColumns_;

    struct Open {
        float f;
        float h;
        int cell;
    };

    // Indexed by framed cell (GridMap::Padded).
    std::vector<float> cost_;
    std::vector<int> parent_;
    std::vector<std::uint32_t> reached_;  // == stamp_: cost_ and parent_ are this search's
    std::vector<std::uint32_t> closed_;   // == stamp_: expanded in this search
    std::vector<Open> open_;
    std::uint32_t stamp_ = 0;
    int expanded_ = 0;
};

}  // namespace engine
