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
    WorldShape shape;
    Collider* collider = nullptr;
    const Node* node = nullptr;
    std::uint64_t id = 0;
    /// Its shape differs from the one of the previous pass, or it was not in that pass.
    bool changed = false;
};

/// The zones of one pass sorted along the axis on which they spread most, so that a body
/// finds the zones its box may touch by a binary search and a short scan instead of
/// testing every zone. Zones seldom move, so the pass builds it again only when one
/// moved, came or went: near-linear in the bodies while few zones share a stretch of the
/// axis, which holds for zones scattered over a floor.
class ZoneIndex {
public:
    /// Sorts `zones` (kept by reference until the next Build).
    void Build(const std::vector<TriggerProxy>& zones);
    /// Fills `found` with the index into the zones of every zone whose box shares at least
    /// a face with `box`, in no particular order.
    void Query(const Bounds& box, std::vector<int>& found) const;

private:
    const std::vector<TriggerProxy>* zones_ = nullptr;
    int axis_ = 0;
    // Zone indexes by the start of their box along the axis, those starts, and the longest
    // box along it: a box starting further back than that before the query cannot reach it.
    std::vector<int> order_;
    std::vector<float> starts_;
    float longest_ = 0.0f;
};

}  // namespace engine
