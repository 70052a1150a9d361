#include "engine/physics/ZoneIndex.h"

#include <algorithm>

namespace engine {
namespace {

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

void ZoneIndex::Build(const std::vector<TriggerProxy>& zones) {
    zones_ = &zones;
    order_.clear();
    starts_.clear();
    longest_ = 0.0f;
    if (zones.empty()) return;
    axis_ = WidestAxis(zones);
    order_.resize(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) order_[i] = static_cast<int>(i);
    const int axis = axis_;
    std::sort(order_.begin(), order_.end(),
              [&zones, axis](int a, int b) { return zones[a].bounds.min[axis] < zones[b].bounds.min[axis]; });
    starts_.reserve(zones.size());
    for (int index : order_) {
        const Bounds& bounds = zones[index].bounds;
        starts_.push_back(bounds.min[axis]);
        longest_ = std::max(longest_, bounds.max[axis] - bounds.min[axis]);
    }
}

void ZoneIndex::Query(const Bounds& box, std::vector<int>& found) const {
    found.clear();
    if (order_.empty()) return;
    const auto first = std::lower_bound(starts_.begin(), starts_.end(), box.min[axis_] - longest_);
    for (auto at = first; at != starts_.end() && *at <= box.max[axis_]; ++at) {
        const int index = order_[static_cast<std::size_t>(at - starts_.begin())];
        if ((*zones_)[index].bounds.Intersects(box)) found.push_back(index);
    }
}

}  // namespace engine
