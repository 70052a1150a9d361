#include "engine/nav/GridMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {

void GridMap::Reset(const GridLayout& layout) {
    layout_ = layout;
    const auto count = static_cast<std::size_t>(layout.CellCount());
    walkable_.assign(static_cast<std::size_t>((layout.width + 2) * (layout.depth + 2)), 0);
    floor_.assign(count, 0.0f);
    region_.assign(walkable_.size(), -1);
    revision_ = NextRevision();
    changes_.clear();
    changedCells_.clear();
    journalBase_ = revision_;
}

void GridMap::NoteChange(int cell) {
    if (changes_.size() == MaxChanges) {
        changes_.clear();
        changedCells_.clear();
        journalBase_ = revision_;
        return;
    }
    changes_.push_back({revision_, cell});
    changedCells_.push_back(cell);
}

bool GridMap::ChangedSince(std::uint64_t revision, const int*& first, const int*& last) const {
    last = changedCells_.data() + changedCells_.size();
    if (revision == journalBase_) {
        first = changedCells_.data();
        return true;
    }
    // Revisions grow along the journal; the one asked for must be one this map had.
    auto earlier = [](const Change& change, std::uint64_t wanted) { return change.revision < wanted; };
    const auto at = std::lower_bound(changes_.begin(), changes_.end(), revision, earlier);
    if (at == changes_.end() || at->revision != revision) return false;
    first = changedCells_.data() + (at - changes_.begin()) + 1;
    return true;
}

std::uint64_t GridMap::NextRevision() {
    // Shared by every map (and thread), so that a revision names one state of one map.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

int GridMap::WalkableCount() const {
    // The frame holds only blocked cells.
    return static_cast<int>(std::count(walkable_.begin(), walkable_.end(), std::uint8_t{1}));
}

void GridMap::Relabel() {
    // On framed cells the border stops the fill without bounds tests.
    std::fill(region_.begin(), region_.end(), -1);
    const int stride = PaddedWidth();
    int next = 0;
    for (int z = 0; z < layout_.depth; ++z) {
        for (int x = 0; x < layout_.width; ++x) {
            const int seed = Padded(x, z);
            if (!walkable_[seed] || region_[seed] >= 0) continue;
            region_[seed] = next;
            stack_.assign(1, seed);
            while (!stack_.empty()) {
                const int cell = stack_.back();
                stack_.pop_back();
                for (int neighbour : {cell + 1, cell - 1, cell + stride, cell - stride}) {
                    if (!walkable_[neighbour] || region_[neighbour] >= 0) continue;
                    region_[neighbour] = next;
                    stack_.push_back(neighbour);
                }
            }
            ++next;
        }
    }
    // Blocked cells counted over every rectangle from the grid's corner, a row at a time.
    const auto row = static_cast<std::size_t>(layout_.width) + 1;
    blockedBefore_.assign(row * (static_cast<std::size_t>(layout_.depth) + 1), 0);
    for (int z = 0; z < layout_.depth; ++z) {
        std::uint32_t inRow = 0;
        const std::uint32_t* below = blockedBefore_.data() + static_cast<std::size_t>(z) * row;
        std::uint32_t* here = blockedBefore_.data() + static_cast<std::size_t>(z + 1) * row;
        const std::uint8_t* cells = walkable_.data() + Padded(0, z);
        for (int x = 0; x < layout_.width; ++x) {
            inRow += cells[x] ? 0u : 1u;
            here[x + 1] = below[x + 1] + inRow;
        }
    }
    countsRevision_ = revision_;
}

bool GridMap::LineOfSight(const glm::vec2& from, const glm::vec2& to) const {
    const glm::vec2 a = layout_.ToGrid(from);
    const glm::vec2 b = layout_.ToGrid(to);
    int x = static_cast<int>(std::floor(a.x));
    int z = static_cast<int>(std::floor(a.y));
    const int endX = static_cast<int>(std::floor(b.x));
    const int endZ = static_cast<int>(std::floor(b.y));
    const glm::vec2 d = b - a;
    const int stepX = d.x > 0.0f ? 1 : (d.x < 0.0f ? -1 : 0);
    const int stepZ = d.y > 0.0f ? 1 : (d.y < 0.0f ? -1 : 0);
    constexpr float Never = std::numeric_limits<float>::max();
    // Amanatides-Woo traversal: t runs from 0 at `from` to 1 at `to`; tMax is where the line
    // next crosses a cell side, tDelta the t between two such crossings.
    const float deltaX = stepX != 0 ? 1.0f / std::abs(d.x) : Never;
    const float deltaZ = stepZ != 0 ? 1.0f / std::abs(d.y) : Never;
    float maxX = stepX > 0 ? (static_cast<float>(x) + 1.0f - a.x) * deltaX
                           : (stepX < 0 ? (a.x - static_cast<float>(x)) * deltaX : Never);
    float maxZ = stepZ > 0 ? (static_cast<float>(z) + 1.0f - a.y) * deltaZ
                           : (stepZ < 0 ? (a.y - static_cast<float>(z)) * deltaZ : Never);
    // Both end cells must be walkable, and the start is tested first: from a walkable start
    // the walk meets a blocked cell, at the latest the frame's, before it could leave the
    // framed cells, so it reads them by index without bounds tests.
    if (!Walkable(x, z) || !Walkable(endX, endZ)) return false;
    const std::uint8_t* cells = walkable_.data();
    const int strideZ = stepZ * PaddedWidth();
    int cell = Padded(x, z);
    const int end = Padded(endX, endZ);
    // Rounding must not let the walk run past the end cell: it takes at most this many steps.
    int stepsLeft = std::abs(endX - x) + std::abs(endZ - z);
    while (cell != end && stepsLeft-- > 0) {
        if (!cells[cell]) return false;
        if (maxX < maxZ) {
            cell += stepX;
            maxX += deltaX;
        } else if (maxZ < maxX) {
            cell += strideZ;
            maxZ += deltaZ;
        } else {
            if (!cells[cell + stepX] || !cells[cell + strideZ]) return false;
            cell += stepX + strideZ;
            maxX += deltaX;
            maxZ += deltaZ;
            --stepsLeft;
        }
    }
    return cells[cell] != 0;
}

int GridMap::NearestWalkable(const glm::vec2& point, int region) const {
    if (layout_.CellCount() == 0) return -1;
    const int cx = std::clamp(layout_.CellX(point), 0, layout_.width - 1);
    const int cz = std::clamp(layout_.CellZ(point), 0, layout_.depth - 1);
    // A cell on ring r (r cells from the start cell in x or z) lies at least r cells from
    // the start cell's centre, so at least that minus `offset` from the point.
    const float offset = glm::length(point - layout_.CellCenter(cx, cz));
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    auto consider = [&](int x, int z) {
        if (!Walkable(x, z)) return;
        const int index = layout_.Index(x, z);
        if (region >= 0 && region_[Padded(x, z)] != region) return;
        const float distance = glm::length(point - layout_.CellCenter(index));
        if (distance < bestDistance || (distance == bestDistance && index < best)) {
            best = index;
            bestDistance = distance;
        }
    };
    const int maxRing = std::max(layout_.width, layout_.depth);
    for (int ring = 0; ring <= maxRing; ++ring) {
        if (best >= 0 && static_cast<float>(ring) * layout_.cellSize - offset > bestDistance) break;
        if (ring == 0) {
            consider(cx, cz);
            continue;
        }
        for (int x = cx - ring; x <= cx + ring; ++x) {
            consider(x, cz - ring);
            consider(x, cz + ring);
        }
        for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
            consider(cx - ring, z);
            consider(cx + ring, z);
        }
    }
    return best;
}

}  // namespace engine
