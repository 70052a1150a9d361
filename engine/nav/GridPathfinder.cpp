#include "engine/nav/GridPathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/common.hpp>

#include "engine/nav/GridMap.h"

namespace engine {
namespace {

constexpr float Diagonal = 1.41421356f;

float Octile(int dx, int dz) {
    const int a = std::abs(dx);
    const int b = std::abs(dz);
    return static_cast<float>(std::max(a, b) - std::min(a, b)) + Diagonal * static_cast<float>(std::min(a, b));
}

}  // namespace

int GridPathfinder::WalkStraight(const std::uint8_t* cells, int rowStride, int from, int dx, int dz, int goal) {
    const int step = dx + dz * rowStride;
    // `across` is one cell sideways from the run, either way.
    const int across = dx != 0 ? rowStride : 1;
    for (int cell = from;;) {
        cell += step;
        if (!cells[cell]) return -1;
        if (cell == goal) return cell;
        // A wall beside the run has just ended: the cell past its end may be reached best
        // from here.
        if ((cells[cell + across] && !cells[cell + across - step]) || (cells[cell - across] && !cells[cell - across - step]))
            return cell;
    }
}

int GridPathfinder::Jump(const std::uint8_t* cells, int rowStride, int from, int dx, int dz, int goal) const {
    if (dx != 0 && dz != 0 && !runs_.empty()) return JumpDiagonal(cells, rowStride, from, dx, dz, goal);
    if (dx != 0 && dz != 0) {
        const int step = dx + dz * rowStride;
        for (int cell = from;;) {
            if (!cells[cell + dx] || !cells[cell + dz * rowStride]) return -1;
            cell += step;
            if (!cells[cell]) return -1;
            if (cell == goal) return cell;
            // A diagonal run stops where one of its straight runs finds a jump point.
            if (Jump(cells, rowStride, cell, dx, 0, goal) >= 0 || Jump(cells, rowStride, cell, 0, dz, goal) >= 0)
                return cell;
        }
    }
    if (runs_.empty()) return WalkStraight(cells, rowStride, from, dx, dz, goal);
    const int direction = dx > 0 ? 0 : dx < 0 ? 1 : dz > 0 ? 2 : 3;
    const int run = runs_[static_cast<std::size_t>(from) * 4 + static_cast<std::size_t>(direction)];
    const int length = run > 0 ? run : -run;
    const int step = dx + dz * rowStride;
    // The goal on the run, before its stop or at it, ends it there.
    const int offset = goal - from;
    const bool onLine = dx != 0 ? goal / rowStride == from / rowStride : offset % rowStride == 0;
    if (onLine) {
        const int steps = offset / step;
        if (steps >= 1 && steps <= length) return goal;
    }
    return run > 0 ? from + length * step : -1;
}

int GridPathfinder::JumpDiagonal(const std::uint8_t* cells, int rowStride, int from, int dx, int dz, int goal) const {
    // The straight runs' tests of Jump read in line: a straight run from a cell finds a jump
    // point when its stop is one, or when the goal lies on it before its stop. Rows and
    // columns are counted along rather than divided out at each cell.
    const std::int16_t* runs = runs_.data();
    const std::size_t alongX = dx > 0 ? 0 : 1;
    const std::size_t alongZ = dz > 0 ? 2 : 3;
    const int goalRow = goal / rowStride;
    const int goalColumn = goal % rowStride;
    int row = from / rowStride;
    int column = from % rowStride;
    const int step = dx + dz * rowStride;
    for (int cell = from;;) {
        if (!cells[cell + dx] || !cells[cell + dz * rowStride]) return -1;
        cell += step;
        row += dz;
        column += dx;
        if (!cells[cell]) return -1;
        if (cell == goal) return cell;
        const std::int16_t* here = runs + static_cast<std::size_t>(cell) * 4;
        const int runX = here[alongX];
        if (runX > 0) return cell;
        if (row == goalRow) {
            const int steps = (goalColumn - column) * dx;
            if (steps >= 1 && steps <= -runX) return cell;
        }
        const int runZ = here[alongZ];
        if (runZ > 0) return cell;
        if (column == goalColumn) {
            const int steps = (goalRow - row) * dz;
            if (steps >= 1 && steps <= -runZ) return cell;
        }
    }
}

void GridPathfinder::PrepareRuns(const GridMap& map) {
    const int stride = map.PaddedWidth();
    const int depth = map.Layout().depth + 2;
    if (stride >= 32767 || depth >= 32767) {
        runs_.clear();
        return;
    }
    const auto count = static_cast<std::size_t>(stride) * static_cast<std::size_t>(depth);
    const bool sized = runs_.size() == count * 4;
    if (sized && runsRevision_ == map.Revision()) return;
    // After a few cells changed (an item placed and the floor rescanned) only the lines
    // through them and beside them are filled again: a run along a row reads that row and
    // the two beside it, a run along a column that column and the two beside it.
    const int* first = nullptr;
    const int* last = nullptr;
    const bool incremental = sized && map.ChangedSince(runsRevision_, first, last) &&
                             last - first < static_cast<std::ptrdiff_t>(count / 8);
    // The frame's entries stay 0 (no run leaves the frame) and every other one is written
    // below, so a table of the right size needs no clearing.
    if (!sized) runs_.assign(count * 4, 0);
    runsRevision_ = map.Revision();
    const std::uint8_t* cells = map.PaddedCells();
    std::int16_t* runs = runs_.data();
    // The stop of a run from a cell follows from the stop of the run from the next cell, so
    // each line is filled from its far end back, the next cell's run and flags carried
    // along rather than read again.
    auto fill = [cells, runs](std::size_t direction, int cell, int length, int step, int across) {
        int onward = 0;
        bool open = cells[cell + step] != 0;
        bool left = cells[cell + step + across] != 0;
        bool right = cells[cell + step - across] != 0;
        for (int i = 0; i < length; ++i, cell -= step) {
            const bool hereLeft = cells[cell + across] != 0;
            const bool hereRight = cells[cell - across] != 0;
            int run = 0;
            if (open) {
                // A wall beside the run ends at the next cell: its stop is there.
                const bool forced = (left && !hereLeft) || (right && !hereRight);
                run = forced ? 1 : (onward > 0 ? onward + 1 : onward - 1);
            }
            runs[static_cast<std::size_t>(cell) * 4 + direction] = static_cast<std::int16_t>(run);
            onward = run;
            open = cells[cell] != 0;
            left = hereLeft;
            right = hereRight;
        }
    };
    const int width = stride - 2;
    const int rows = depth - 2;
    auto fillRow = [&](int z) {
        fill(0, z * stride + width, width, 1, stride);
        fill(1, z * stride + 1, width, -1, stride);
    };
    auto fillColumn = [&](int x) {
        fill(2, rows * stride + x, rows, stride, 1);
        fill(3, stride + x, rows, -stride, 1);
    };
    if (!incremental) {
        for (int z = 1; z <= rows; ++z) fillRow(z);
        for (int x = 1; x <= width; ++x) fillColumn(x);
        return;
    }
    staleRows_.assign(static_cast<std::size_t>(depth), 0);
    staleColumns_.assign(static_cast<std::size_t>(stride), 0);
    for (const int* cell = first; cell != last; ++cell) {
        const int z = *cell / stride;
        const int x = *cell % stride;
        for (int near = -1; near <= 1; ++near) {
            staleRows_[static_cast<std::size_t>(std::clamp(z + near, 0, depth - 1))] = 1;
            staleColumns_[static_cast<std::size_t>(std::clamp(x + near, 0, stride - 1))] = 1;
        }
    }
    for (int z = 1; z <= rows; ++z) {
        if (staleRows_[static_cast<std::size_t>(z)]) fillRow(z);
    }
    for (int x = 1; x <= width; ++x) {
        if (staleColumns_[static_cast<std::size_t>(x)]) fillColumn(x);
    }
}

bool GridPathfinder::Search(const GridMap& map, int start, int goal, std::vector<int>& path) {
    path.clear();
    const GridLayout& layout = map.Layout();
    const std::uint8_t* cells = map.PaddedCells();
    const int stride = map.PaddedWidth();
    const auto count = static_cast<std::size_t>(stride * (layout.depth + 2));
    if (cost_.size() != count || ++stamp_ == 0) {
        cost_.assign(count, 0.0f);
        parent_.assign(count, -1);
        reached_.assign(count, 0);
        closed_.assign(count, 0);
        stamp_ = 1;
    }
    expanded_ = 0;
    PrepareRuns(map);
    auto xOf = [stride](int cell) { return cell % stride - 1; };
    auto zOf = [stride](int cell) { return cell / stride - 1; };
    const int source = map.Padded(layout.X(start), layout.Z(start));
    const int target = map.Padded(layout.X(goal), layout.Z(goal));
    const int goalX = layout.X(goal);
    const int goalZ = layout.Z(goal);
    // A min-heap through std::push_heap with "greater"; the order is total, so which of two
    // entries comes first never depends on the heap's layout.
    auto later = [](const Open& a, const Open& b) {
        if (a.f != b.f) return a.f > b.f;
        if (a.h != b.h) return a.h > b.h;
        return a.cell > b.cell;
    };
    open_.clear();
    const float startH = Octile(layout.X(start) - goalX, layout.Z(start) - goalZ);
    cost_[source] = 0.0f;
    parent_[source] = -1;
    reached_[source] = stamp_;
    open_.push_back({startH, startH, source});
    int directions[8][2];
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        const Open current = open_.back();
        open_.pop_back();
        if (closed_[current.cell] == stamp_) continue;
        closed_[current.cell] = stamp_;
        ++expanded_;
        if (current.cell == target) break;
        const int x = xOf(current.cell);
        const int z = zOf(current.cell);
        // The directions worth walking from here: all eight at the start; otherwise onward
        // from the way we came, and sideways where a side may be open (the jump rules for a
        // grid whose corners are never cut).
        int directionCount = 0;
        auto add = [&](int dx, int dz) {
            directions[directionCount][0] = dx;
            directions[directionCount][1] = dz;
            ++directionCount;
        };
        const int parent = parent_[current.cell];
        if (parent < 0) {
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dz != 0) add(dx, dz);
                }
            }
        } else {
            const int dx = (x > xOf(parent)) - (x < xOf(parent));
            const int dz = (z > zOf(parent)) - (z < zOf(parent));
            if (dx != 0 && dz != 0) {
                add(0, dz);
                add(dx, 0);
                add(dx, dz);
            } else if (dx != 0) {
                add(dx, 0);
                add(dx, 1);
                add(dx, -1);
                add(0, 1);
                add(0, -1);
            } else {
                add(0, dz);
                add(1, dz);
                add(-1, dz);
                add(1, 0);
                add(-1, 0);
            }
        }
        for (int i = 0; i < directionCount; ++i) {
            const int next = Jump(cells, stride, current.cell, directions[i][0], directions[i][1], target);
            if (next < 0 || closed_[next] == stamp_) continue;
            const int nx = xOf(next);
            const int nz = zOf(next);
            const float cost = cost_[current.cell] + Octile(nx - x, nz - z);
            if (reached_[next] == stamp_ && cost >= cost_[next]) continue;
            reached_[next] = stamp_;
            cost_[next] = cost;
            parent_[next] = current.cell;
            const float h = Octile(nx - goalX, nz - goalZ);
            open_.push_back({cost + h, h, next});
            std::push_heap(open_.begin(), open_.end(), later);
        }
    }
    if (closed_[target] != stamp_) return false;
    // Back from the goal through the jump points, filling in the straight or diagonal run
    // between each two.
    for (int cell = target; cell >= 0; cell = parent_[cell]) {
        const int from = parent_[cell];
        path.push_back(layout.Index(xOf(cell), zOf(cell)));
        if (from < 0) break;
        const int dx = (xOf(from) > xOf(cell)) - (xOf(from) < xOf(cell));
        const int dz = (zOf(from) > zOf(cell)) - (zOf(from) < zOf(cell));
        for (int x = xOf(cell) + dx, z = zOf(cell) + dz; map.Padded(x, z) != from; x += dx, z += dz)
            path.push_back(layout.Index(x, z));
    }
    std::reverse(path.begin(), path.end());
    return true;
}

namespace {

// The longest line, in cells along x plus along z, that an open box may answer for: up to
// it the walk of GridMap::LineOfSight to a cell's centre keeps within the box of its end
// cells (see PullString).
constexpr int OpenBoxReach = 1024;
// The same for a line cut into pieces: up to it the walk keeps within Margin cells of the
// line itself. The walk compares crossings of cell sides it sums up step by step; over
// PieceReach steps their rounding moves a crossing by under a hundredth of a cell, which
// only matters where the line passes that close to a corner.
constexpr int PieceReach = 256;
constexpr float Margin = 0.1f;
// The most pieces a line is cut into before its cells are walked after all.
constexpr int MostPieces = 8;

// std::floor to an int without the library call: the same for values within int's range,
// which GridMap::LineOfSight takes its cells to be.
int Floor(float value) {
    const int truncated = static_cast<int>(value);
    return value < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

}  // namespace

void GridPathfinder::PullString(const GridMap& map, const glm::vec2& start, const std::vector<int>& cells,
                                const glm::vec2& goal, std::vector<glm::vec2>& corners) {
    corners.clear();
    const GridLayout& layout = map.Layout();
    // The points to straighten: the start, every cell centre, the goal.
    auto point = [&](std::size_t i) {
        if (i == 0) return start;
        if (i == cells.size() + 1) return goal;
        return layout.CellCenter(cells[i - 1]);
    };
    // Line of sight from `from` (in the cell given, as the walk finds it) to a cell's
    // centre. Where every cell of the box spanned by the two end cells is walkable the walk
    // cannot meet a blocked one, so the answer is yes without it: the walk steps only toward
    // the end cell in x and in z, and cannot step past it, since a centre lies half a cell
    // inside its cell, which keeps the crossings the walk compares far further apart than
    // their rounding over lines up to OpenBoxReach cells. Where the box holds a blocked
    // cell, a line of up to PieceReach cells is cut into pieces, each in a box of the cells
    // within Margin of it: those boxes hold every cell the walk may step into, so if all
    // are open the answer is yes as well. Otherwise the line is walked.
    auto sightToCentre = [&](const glm::vec2& from, int fromX, int fromZ, int cell) {
        const glm::vec2 centre = layout.CellCenter(cell);
        const glm::vec2 b = layout.ToGrid(centre);
        const int toX = Floor(b.x);
        const int toZ = Floor(b.y);
        const int spanX = std::abs(toX - fromX);
        const int spanZ = std::abs(toZ - fromZ);
        if (spanX + spanZ > OpenBoxReach) return map.LineOfSight(from, centre);
        if (map.OpenBox(std::min(fromX, toX), std::min(fromZ, toZ), std::max(fromX, toX), std::max(fromZ, toZ)))
            return true;
        const int pieces = std::min(MostPieces, std::min(spanX, spanZ) + 1);
        if (pieces < 2 || spanX + spanZ > PieceReach) return map.LineOfSight(from, centre);
        const glm::vec2 a = layout.ToGrid(from);
        const glm::vec2 d = b - a;
        glm::vec2 begin = a;
        for (int piece = 1; piece <= pieces; ++piece) {
            const glm::vec2 end = piece == pieces ? a + d : a + d * (static_cast<float>(piece) / static_cast<float>(pieces));
            const glm::vec2 low = glm::min(begin, end) - Margin;
            const glm::vec2 high = glm::max(begin, end) + Margin;
            if (!map.OpenBox(Floor(low.x), Floor(low.y), Floor(high.x), Floor(high.y)))
                return map.LineOfSight(from, centre);
            begin = end;
        }
        return true;
    };
    // The anchor's cell is found once per anchor, as the walk finds it.
    const std::size_t last = cells.size() + 1;
    glm::vec2 anchor = start;
    glm::vec2 anchorCell = layout.ToGrid(start);
    int anchorX = Floor(anchorCell.x);
    int anchorZ = Floor(anchorCell.y);
    for (std::size_t i = 1; i < last; ++i) {
        const bool clear = i + 1 < last ? sightToCentre(anchor, anchorX, anchorZ, cells[i]) : map.LineOfSight(anchor, goal);
        if (clear) continue;
        anchor = point(i);
        anchorCell = layout.ToGrid(anchor);
        anchorX = Floor(anchorCell.x);
        anchorZ = Floor(anchorCell.y);
        corners.push_back(anchor);
    }
    corners.push_back(goal);
}

}  // namespace engine
