#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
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
    // The lists may hold it (and the list order changed).
    if (collider.passRole_ != Collider::Role::None) listsStale_ = true;
    contacts_.Forget(collider);
}

void Physics::OnFixedStep(World& /*world*/) { StepTriggers(); }

namespace {

// Bit for bit: a value that reads equal but is not (minus zero) only makes the shape again.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// Each of the three is final, so the calls below are direct and inline.
inline glm::vec4 Physics::ParametersOf(const Collider& collider) {
    switch (collider.kind_) {
    case Collider::Kind::Box: return static_cast<const BoxCollider&>(collider).ShapeParameters();
    case Collider::Kind::Sphere: return static_cast<const SphereCollider&>(collider).ShapeParameters();
    case Collider::Kind::Capsule: break;
    }
    return static_cast<const CapsuleCollider&>(collider).ShapeParameters();
}

inline bool Physics::RefreshShape(Collider& collider, bool samePart) const {
    const Node& node = *collider.GetNode();
    const glm::vec4 parameters = ParametersOf(collider);
    // Last pass's memory of a collider that sat that pass out (or played another part in
    // it) is stale. Reading the shape brings the node's placement up to date, which leaves
    // its version as it is; a later move changes it.
    const bool sameFields = collider.passShapeKnown_ && SameBits(collider.passCenter_, collider.center) &&
                            SameBits(collider.passParameters_, parameters);
    if (sameFields && samePart && collider.passVersion_ == node.WorldVersion()) return false;
    return RebuildShape(collider, parameters, sameFields) || !samePart;
}

bool Physics::RebuildShape(Collider& collider, const glm::vec4& parameters, bool sameFields) const {
    const Node& node = *collider.GetNode();
    const glm::quat rotation = node.Rotation();
    const glm::vec3 scale = node.LossyScale();
    const glm::vec3 position = node.Position();
    collider.passVersion_ = node.WorldVersion();
    bool changed = true;
    // A node that only moved keeps its shape around it (the walkers, most steps), and the
    // shape made from it last time takes the new position into the parts it changes.
    if (!sameFields || !SameBits(collider.passRotation_, rotation) || !SameBits(collider.passScale_, scale)) {
        collider.passAround_ = collider.ShapeAround(rotation, scale);
        collider.passRotation_ = rotation;
        collider.passScale_ = scale;
        collider.passShape_ = collider.passAround_.At(position);
        collider.passBounds_ = collider.passShape_.Aabb();
        collider.passCenter_ = collider.center;
        collider.passParameters_ = parameters;
        collider.passShapeKnown_ = true;
    } else if (SameBits(collider.passPosition_, position)) {
        // Set where it stood (or only its node's version moved): the very shape of before.
        changed = false;
    } else {
        collider.passBounds_ = collider.passAround_.MoveTo(position, collider.passShape_);
    }
    collider.passPosition_ = position;
    return changed;
}

bool Physics::SameZonesAsLastPass() const {
    if (passZones_.size() != zones_.size()) return false;
    for (std::size_t i = 0; i < zones_.size(); ++i) {
        if (zones_[i].collider != passZones_[i] || zones_[i].id != passZones_[i]->Id()) return false;
    }
    return true;
}

namespace {

// How far around a body that touches no zone the pass looks for room clear of every zone,
// the wider first: a walker crosses 0.6 m of open floor in 8 to 15 steps; wider rooms
// meet a zone too often (both measured on the restaurant benchmark).
constexpr float RoomMargins[] = {0.6f, 0.2f};
// Among zones close together no room is found, and looking costs a query or two: a body
// that found none looks again only after this many steps clear of every zone.
constexpr std::uint8_t RoomRetrySteps = 8;

bool Inside(const Bounds& inner, const Bounds& outer) {
    return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
           inner.max.y <= outer.max.y && inner.min.z >= outer.min.z && inner.max.z <= outer.max.z;
}

}  // namespace

void Physics::FindZonesOf(Collider& body, std::vector<TriggerContacts::Pair>& pairs) {
    // A box inside the room touches no zone's box either (the same comparisons), so the
    // body overlaps no zone: what the query below would find.
    if (body.passRoomBuild_ == zoneBuild_ && Inside(body.passBounds_, body.passRoom_)) return;
    zoneIndex_.Query(body.passBounds_, found_);
    const Node* node = body.GetNode();
    for (int index : found_) {
        const TriggerProxy& zone = zones_[static_cast<std::size_t>(index)];
        if (zone.node == node || !ShapesOverlap(*zone.shape, body.passShape_)) continue;
        pairs.push_back({zone.id, body.Id(), zone.collider, &body});
    }
    if (!found_.empty()) return;
    if (body.passRoomWait_ > 0) {
        --body.passRoomWait_;
        return;
    }
    for (float margin : RoomMargins) {
        const Bounds room{body.passBounds_.min - glm::vec3(margin), body.passBounds_.max + glm::vec3(margin)};
        zoneIndex_.Query(room, found_);
        if (!found_.empty()) continue;
        body.passRoom_ = room;
        body.passRoomBuild_ = zoneBuild_;
        return;
    }
    body.passRoomWait_ = RoomRetrySteps;
}

namespace {

bool SamePair(const TriggerContacts::Pair& x, const TriggerContacts::Pair& y) {
    return x.zoneId == y.zoneId && x.bodyId == y.bodyId && x.zone == y.zone && x.body == y.body;
}

bool SamePairs(const std::vector<TriggerContacts::Pair>& a, const std::vector<TriggerContacts::Pair>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SamePair);
}

}  // namespace

bool Physics::SameRunAsLastPass(const Collider& body) const {
    if (body.passFreshCount_ != body.passPairsCount_) return false;
    const auto fresh = fresh_.begin() + body.passFreshBegin_;
    return std::equal(fresh, fresh + body.passFreshCount_, lastPairs_.begin() + body.passPairsBegin_, SamePair);
}

void Physics::GatherLists() {
    passZones_.clear();
    bodies_.clear();
    for (Collider* collider : colliders_) {
        if (collider->passRole_ == Collider::Role::Zone) passZones_.push_back(collider);
        else if (collider->passRole_ == Collider::Role::Body) bodies_.push_back(collider);
    }
}

void Physics::StepTriggers() {
    using Role = Collider::Role;
    contacts_.SendOwedLeaves();
    ++pass_;
    // Every collider is read, since its flags and fields are public and may have changed;
    // what stayed as it was costs a few comparisons and no list is made again.
    bool partsChanged = listsStale_;
    bool zoneChanged = false;
    changedBodies_.clear();
    for (Collider* collider : colliders_) {
        Role role = Role::None;
        if (collider->started_ && collider->IsActiveAndEnabled())
            role = collider->IsZone() ? Role::Zone : collider->IsBody() ? Role::Body : Role::None;
        const bool samePart = role == collider->passRole_;
        if (!samePart) {
            partsChanged = true;
            collider->passRole_ = role;
        }
        if (role == Role::None || !RefreshShape(*collider, samePart)) continue;
        collider->passChangedAt_ = pass_;
        if (role == Role::Zone) zoneChanged = true;
        else changedBodies_.push_back(collider);
    }
    if (partsChanged) {
        GatherLists();
        listsStale_ = false;
    }
    const bool zonesStayed = !zoneChanged && (!partsChanged || SameZonesAsLastPass());
    if (!zonesStayed) {
        zones_.clear();
        for (Collider* zone : passZones_) {
            TriggerProxy proxy;
            proxy.shape = &zone->passShape_;
            proxy.bounds = zone->passBounds_;
            proxy.collider = zone;
            proxy.node = zone->GetNode();
            proxy.id = zone->Id();
            zones_.push_back(proxy);
        }
        zoneIndex_.Build(zones_);
        ++zoneBuild_;
    }

    // The same bodies against the same zones: only those that moved may have new pairs, and
    // when each found its pairs of last pass again, last pass's list stands as it is.
    if (zonesStayed && !partsChanged) {
        fresh_.clear();
        bool same = true;
        for (Collider* body : changedBodies_) {
            body->passFreshBegin_ = static_cast<std::uint32_t>(fresh_.size());
            FindZonesOf(*body, fresh_);
            body->passFreshCount_ = static_cast<std::uint32_t>(fresh_.size()) - body->passFreshBegin_;
            same = same && SameRunAsLastPass(*body);
        }
        if (same) return;
        pairs_.clear();
        for (Collider* body : bodies_) {
            const auto begin = static_cast<std::uint32_t>(pairs_.size());
            const bool changed = body->passChangedAt_ == pass_;
            const auto from = changed ? fresh_.begin() + body->passFreshBegin_ : lastPairs_.begin() + body->passPairsBegin_;
            pairs_.insert(pairs_.end(), from, from + (changed ? body->passFreshCount_ : body->passPairsCount_));
            body->passPairsBegin_ = begin;
            body->passPairsCount_ = static_cast<std::uint32_t>(pairs_.size()) - begin;
        }
    } else {
        pairs_.clear();
        for (Collider* body : bodies_) {
            const auto begin = static_cast<std::uint32_t>(pairs_.size());
            if (zonesStayed && body->passChangedAt_ != pass_) {
                const auto from = lastPairs_.begin() + body->passPairsBegin_;
                pairs_.insert(pairs_.end(), from, from + body->passPairsCount_);
            } else {
                FindZonesOf(*body, pairs_);
            }
            body->passPairsBegin_ = begin;
            body->passPairsCount_ = static_cast<std::uint32_t>(pairs_.size()) - begin;
        }
    }
    // The same pairs in the same order as last pass: the contacts already hold them (a
    // collider forgotten since was in last pass's pairs and is in none of these).
    if (!SamePairs(pairs_, lastPairs_)) {
        overlapping_.assign(pairs_.begin(), pairs_.end());
        std::sort(overlapping_.begin(), overlapping_.end(), [](const auto& a, const auto& b) {
            return a.zoneId != b.zoneId ? a.zoneId < b.zoneId : a.bodyId < b.bodyId;
        });
        contacts_.Update(overlapping_);
    }
    pairs_.swap(lastPairs_);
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
