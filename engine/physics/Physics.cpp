#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace engine {

Physics::Physics(World& world) : world_(world), contacts_(world) {
    for (Collider* collider : world.FindObjectsOfType<Collider>(true)) Add(*collider);
}

void Physics::Add(Collider& collider) {
    if (collider.id_ != 0) return;
    collider.id_ = nextId_++;
    collider.index_ = colliders_.size();
    colliders_.push_back(&collider);
}

void Physics::Remove(Collider& collider) {
    if (collider.id_ == 0) return;
    const std::size_t index = collider.index_;
    colliders_[index] = colliders_.back();
    colliders_[index]->index_ = index;
    colliders_.pop_back();
    collider.id_ = 0;
    contacts_.Forget(collider);
}

void Physics::OnFixedStep(World& /*world*/) { StepTriggers(); }

void Physics::StepTriggers() {
    contacts_.SendOwedLeaves();
    proxies_.clear();
    for (Collider* collider : colliders_) {
        if (!collider->started_ || !(collider->IsZone() || collider->IsBody()) || !collider->IsActiveAndEnabled())
            continue;
        TriggerProxy proxy;
        proxy.shape = collider->Shape();
        proxy.bounds = proxy.shape.Aabb();
        proxy.collider = collider;
        proxy.node = collider->GetNode();
        proxy.id = collider->Id();
        proxy.zone = collider->IsZone();
        proxies_.push_back(proxy);
    }
    broadPhase_.FindPairs(proxies_, candidates_);
    overlapping_.clear();
    for (const auto& [zone, body] : candidates_) {
        if (!ShapesOverlap(proxies_[zone].shape, proxies_[body].shape)) continue;
        overlapping_.push_back(
            {proxies_[zone].id, proxies_[body].id, proxies_[zone].collider, proxies_[body].collider});
    }
    std::sort(overlapping_.begin(), overlapping_.end(), [](const auto& a, const auto& b) {
        return a.zoneId != b.zoneId ? a.zoneId < b.zoneId : a.bodyId < b.bodyId;
    });
    contacts_.Update(overlapping_);
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           LayerMask layerMask, TriggerQuery triggers) const {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    const glm::vec3 unit = direction / length;
    std::optional<RaycastHit> best;
    for (Collider* collider : colliders_) {
        if (collider->isTrigger && triggers == TriggerQuery::Ignore) continue;
        if (!MaskHas(layerMask, collider->Layer()) || !collider->IsActiveAndEnabled()) continue;
        const float reach = best ? best->distance : maxDistance;
        const auto hit = RaycastShape(collider->Shape(), origin, unit, reach);
        if (!hit) continue;
        // Equal distances go to the older collider, whatever the list order.
        if (best && (hit->distance > best->distance ||
                     (hit->distance == best->distance && collider->Id() > best->collider->Id())))
            continue;
        best = RaycastHit{collider, origin + unit * hit->distance, hit->normal, hit->distance};
    }
    return best;
}

}  // namespace engine
