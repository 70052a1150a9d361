#pragma once
#include <cstdint>
#include <utility>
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
    bool zone = false;
};

/// Finds the zone-body pairs whose boxes overlap, by sorting the boxes along the axis on
/// which they spread most and sweeping: near-linear while few boxes share a stretch of that
/// axis, which holds for zones and bodies scattered over a floor. Zones are never paired
/// with zones, bodies never with bodies, nor a node with itself.
class BroadPhase {
public:
    /// Fills `pairs` with (zone index, body index) into `proxies`, in no particular order.
    void FindPairs(const std::vector<TriggerProxy>& proxies, std::vector<std::pair<int, int>>& pairs);

private:
    std::vector<int> order_;
    std::vector<int> activeZones_;
    std::vector<int> activeBodies_;
};

}  // namespace engine
