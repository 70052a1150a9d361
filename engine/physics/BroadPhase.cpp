/*
 * Sorts the boxes by their lower edge on one axis, then sweeps them once, testing each against the
 * boxes of the other kind still open there. The proxies stay in place: the member lists hold
 * indices into them and are refilled on each call, keeping only their capacity.
 */
#include "engine/physics/BroadPhase.h"

#include <algorithm>

namespace engine {
namespace {

// Needs at least one proxy, as it divides by their number. Centres at 0 and 4 give a variance of 8
// - 4 = 4; on a tie the earlier axis stays.
int WidestAxis(const std::vector<TriggerProxy>& proxies) {
    glm::vec3 sum(0.0f);
    glm::vec3 sumSq(0.0f);
    for (const TriggerProxy& proxy : proxies) {
        const glm::vec3 c = proxy.bounds.Center();
        sum += c;
        sumSq += c * c;
    }
    const float n = static_cast<float>(proxies.size());
    const glm::vec3 variance = sumSq / n - (sum / n) * (sum / n);
    int axis = 0;
    if (variance.y > variance[axis]) axis = 1;
    if (variance.z > variance[axis]) axis = 2;
    return axis;
}

}  // namespace

void BroadPhase::FindPairs(const std::vector<TriggerProxy>& proxies, std::vector<std::pair<int, int>>& pairs) {
    pairs.clear();
    if (proxies.empty()) return;
    const int axis = WidestAxis(proxies);
    order_.resize(proxies.size());
    for (std::size_t i = 0; i < proxies.size(); ++i) order_[i] = static_cast<int>(i);
    std::sort(order_.begin(), order_.end(), [&proxies, axis](int a, int b) {
        const float ma = proxies[a].bounds.min[axis];
        const float mb = proxies[b].bounds.min[axis];
        return ma != mb ? ma < mb : proxies[a].id < proxies[b].id;
    });
    activeZones_.clear();
    activeBodies_.clear();
    for (int index : order_) {
        const TriggerProxy& proxy = proxies[index];
        // Only the other kind's list is swept (and pruned of boxes that ended before this
        // one starts); our own list is pruned when the other kind sweeps it.
        std::vector<int>& others = proxy.zone ? activeBodies_ : activeZones_;
        std::size_t kept = 0;
        for (int other : others) {
            const TriggerProxy& candidate = proxies[other];
            // Later boxes start no earlier, so one that ended before this start can be dropped for
            // good. One ending exactly here stays, since touching boxes count as overlapping.
            if (candidate.bounds.max[axis] < proxy.bounds.min[axis]) continue;
            // Compacts in place: kept never passes the read position, so no unread entry is
            // overwritten.
            others[kept++] = other;
            if (candidate.node == proxy.node || !candidate.bounds.Intersects(proxy.bounds)) continue;
            if (proxy.zone) pairs.emplace_back(index, other);
            else pairs.emplace_back(other, index);
        }
        others.resize(kept);
        (proxy.zone ? activeZones_ : activeBodies_).push_back(index);
    }
}

}  // namespace engine
