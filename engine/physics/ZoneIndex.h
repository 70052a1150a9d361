#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Bounds.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class Collider;
class Node;

/// One zone or body as the trigger pass sees it during one step.
struct TriggerProxy {
    Bounds bounds;
    /// The collider's own copy, valid until the next pass.
    const WorldShape* shape = nullptr;
    Collider* collider = nullptr;
    const Node* node = nullptr;
    std::uint64_t id = 0;
};

/// The zones of one pass binned in a grid over the floor (x and z), so that a body finds
/// the zones its box may touch by looking in the cells under it instead of testing every
/// zone: the cost of a body stays the same however large the floor. Zones seldom move, so
/// the pass builds it again only when one moved, came or went.
class ZoneIndex {
public:
    /// Bins `zones` (kept by reference until the next Build).
    void Build(const std::vector<TriggerProxy>& zones);
    /// Fills `found` with the index into the zones of every zone whose box shares at least
    /// a face with `box`, each once, in no particular order.
    void Query(const Bounds& box, std::vector<int>& found) const;

private:
    struct CellRange {
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    /// False when `box` lies wholly beside the grid (or is not a number).
    bool CellsUnder(const Bounds& box, CellRange& range) const;

    const std::vector<TriggerProxy>* zones_ = nullptr;
    float minX_ = 0.0f, minZ_ = 0.0f, maxX_ = 0.0f, maxZ_ = 0.0f;
    float cellSize_ = 1.0f;
    int columns_ = 0, rows_ = 0;
    // Cell c holds entries_[cellStart_[c], cellStart_[c + 1]); a zone lies in every cell
    // its box touches.
    std::vector<std::uint32_t> cellStart_;
    std::vector<int> entries_;
    // Zones whose box is not a finite number go into no cell: every query tests them.
    std::vector<int> unplaced_;
    // The query's mark of the zones found so far, so that one in several cells counts once.
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t stamp_ = 0;
};

}  // namespace engine
