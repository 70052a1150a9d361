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

TriggerProxy Physics::Proxy(Collider& collider) const {
    const Node& node = *collider.GetNode();
    const glm::vec4 parameters = collider.ShapeParameters();
    // Last pass's memory of a collider that sat that pass out is stale. Reading the shape
    // brings the node's placement up to date, which leaves its version as it is; a later
    // move changes it.
    const bool same = collider.passShapeKnown_ && collider.pass_ + 1 == pass_ &&
                      collider.passVersion_ == node.WorldVersion() && collider.passCenter_ == collider.center &&
                      collider.passParameters_ == parameters;
    if (!same) {
        collider.passShape_ = collider.Shape();
        collider.passBounds_ = collider.passShape_.Aabb();
        collider.passCenter_ = collider.center;
        collider.passParameters_ = parameters;
        collider.passVersion_ = node.WorldVersion();
        collider.passShapeKnown_ = true;
    }
    collider.pass_ = pass_;
    TriggerProxy proxy;
    proxy.shape = &collider.passShape_;
    proxy.bounds = collider.passBounds_;
    proxy.collider = &collider;
    proxy.node = &node;
    proxy.id = collider.Id();
    proxy.changed = !same;
    return proxy;
}

bool Physics::SameZonesAsLastPass() const {
    if (zones_.size() != lastZones_.size()) return false;
    for (std::size_t i = 0; i < zones_.size(); ++i) {
        const TriggerProxy& zone = zones_[i];
        if (zone.changed || lastZones_[i].first != zone.collider || lastZones_[i].second != zone.id) return false;
    }
    return true;
}

void Physics::FindZonesOf(const TriggerProxy& body) {
    zoneIndex_.Query(body.bounds, found_);
    for (int index : found_) {
        const TriggerProxy& zone = zones_[static_cast<std::size_t>(index)];
        if (zone.node == body.node || !ShapesOverlap(*zone.shape, *body.shape)) continue;
        pairs_.push_back({zone.id, body.id, zone.collider, body.collider});
    }
}

void Physics::StepTriggers() {
    contacts_.SendOwedLeaves();
    ++pass_;
    zones_.clear();
    bodies_.clear();
    for (Collider* collider : colliders_) {
        if (!collider->started_ || !(collider->IsZone() || collider->IsBody()) || !collider->IsActiveAndEnabled())
            continue;
        (collider->IsZone() ? zones_ : bodies_).push_back(Proxy(*collider));
    }
    const bool zonesStayed = SameZonesAsLastPass();
    if (!zonesStayed) zoneIndex_.Build(zones_);
    lastZones_.clear();
    for (const TriggerProxy& zone : zones_) lastZones_.emplace_back(zone.collider, zone.id);

    pairs_.clear();
    for (const TriggerProxy& body : bodies_) {
        Collider& collider = *body.collider;
        const auto begin = static_cast<std::uint32_t>(pairs_.size());
        if (zonesStayed && !body.changed) {
            const auto from = lastPairs_.begin() + collider.passPairsBegin_;
            pairs_.insert(pairs_.end(), from, from + collider.passPairsCount_);
        } else {
            FindZonesOf(body);
        }
        collider.passPairsBegin_ = begin;
        collider.passPairsCount_ = static_cast<std::uint32_t>(pairs_.size()) - begin;
    }
    overlapping_.assign(pairs_.begin(), pairs_.end());
    std::sort(overlapping_.begin(), overlapping_.end(), [](const auto& a, const auto& b) {
        return a.zoneId != b.zoneId ? a.zoneId < b.zoneId : a.bodyId < b.bodyId;
    });
    pairs_.swap(lastPairs_);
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
