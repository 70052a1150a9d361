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

Physics::~Physics() {
    for (Collider* collider : colliders_) {
        collider->GetNode()->RemoveWatcher(*collider);
        collider->passQueue_ = nullptr;
        collider->passQueued_ = false;
    }
}

void Physics::Add(Collider& collider) {
    if (collider.id_ != 0) return;
    collider.id_ = nextId_++;
    collider.index_ = colliders_.size();
    colliders_.push_back(&collider);
    collider.passQueue_ = &queued_;
    collider.GetNode()->AddWatcher(collider);
    collider.StateChanged();
}

void Physics::Remove(Collider& collider) {
    if (collider.id_ == 0) return;
    const std::size_t index = collider.index_;
    colliders_[index] = colliders_.back();
    colliders_[index]->index_ = index;
    colliders_.pop_back();
    collider.id_ = 0;
    collider.GetNode()->RemoveWatcher(collider);
    collider.passQueue_ = nullptr;
    if (collider.passQueued_) {
        queued_.erase(std::find(queued_.begin(), queued_.end(), &collider));
        collider.passQueued_ = false;
    }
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

namespace {

// A bound on the rounding of a shape's box made at a position against that position plus
// the box made at the origin, relative to the magnitudes involved (the operations' own
// rounding is some 3e-7 of them): a body whose box, so widened, clears a zone's clears it
// exactly too.
constexpr float ClearanceSlack = 1e-5f;

float MaxAbs(const Bounds& box) {
    const glm::vec3 most = glm::max(glm::abs(box.min), glm::abs(box.max));
    return std::max({most.x, most.y, most.z});
}

}  // namespace

namespace {

bool Finite(float value) { return value * 0.0f == 0.0f; }

// A turn about the vertical alone (finite): it leaves every finite vector on the vertical
// axis as it is (glm's rotation of one works out to the same values; only a zero's sign may
// change, which no overlap test tells apart).
bool Yaw(const glm::quat& rotation) {
    return rotation.x == 0.0f && rotation.z == 0.0f && Finite(rotation.y) && Finite(rotation.w);
}

bool OnVertical(const glm::vec3& v) { return v.x == 0.0f && v.z == 0.0f && Finite(v.y); }

}  // namespace

// The shape around the node made at the rotation and scale kept holds for these when they
// are the same to the bit, or when the shape is an upright capsule made at a yaw and this is
// a yaw too: turning a walker about the vertical leaves its capsule as it was.
bool Physics::SameShapeAround(const Collider& collider, const glm::quat& rotation, const glm::vec3& scale) {
    return SameBits(collider.passScale_, scale) &&
           (SameBits(collider.passRotation_, rotation) || (collider.passUpright_ && Yaw(rotation)));
}

bool Physics::RebuildShape(Collider& collider) const {
    const Node& node = *collider.GetNode();
    // Reading the placement brings the node up to date, which leaves its version as it is;
    // a later move changes it (a node left out of date would count no further moves).
    const glm::vec3 position = node.Position();
    // A root's world rotation and scale are its local ones (the same values), read in line
    // rather than through two more calls (the waiters).
    const bool root = node.Parent() == nullptr;
    const glm::quat rotation = root ? node.LocalRotation() : node.Rotation();
    const glm::vec3 scale = root ? node.LocalScale() : node.LossyScale();
    collider.passVersion_ = node.WorldVersion();
    bool changed = true;
    // A node that only moved keeps its shape around it (the walkers, most steps), and the
    // shape made from it last time takes the new position into the parts it changes.
    if (collider.passFieldsChanged_ || !SameShapeAround(collider, rotation, scale)) {
        const NodeShape& around = collider.passAround_ = collider.ShapeAround(rotation, scale);
        collider.passRotation_ = rotation;
        collider.passScale_ = scale;
        collider.passFieldsChanged_ = false;
        collider.passUpright_ = around.kind == WorldShape::Kind::Capsule && OnVertical(around.along) &&
                                OnVertical(around.offset) && Yaw(rotation);
        collider.passReach_ = around.At(glm::vec3(0.0f)).Aabb();
        collider.passReachSlack_ = ClearanceSlack * MaxAbs(collider.passReach_);
        collider.passClearKnown_ = false;
        // around.At(position), made in place: the parts a position leaves as they are come
        // from the shape around the node (a capsule's box parts, and a box's capsule parts,
        // are the defaults in both), MoveTo writes the rest.
        WorldShape& shape = collider.passShape_;
        shape.kind = around.kind;
        shape.axes = around.axes;
        shape.halfExtents = around.halfExtents;
        shape.radius = around.radius;
        collider.passBounds_ = around.MoveTo(position, shape);
    } else if (SameBits(collider.passPosition_, position)) {
        // Set where it stood (or only its node's version moved): the very shape of before.
        changed = false;
    } else {
        collider.passBounds_ = collider.passAround_.MoveTo(position, collider.passShape_);
    }
    collider.passPosition_ = position;
    collider.passShapeStale_ = false;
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

// How far around a body the pass looks for room that touches only a few zones, the wider
// first: a walker crosses 1 m in 14 to 25 steps. Rooms of 0.6 m (else 0.2) and 1.6 m
// (else 0.5), or eight zones a room instead of four, did no better on the restaurant
// benchmark.
constexpr float RoomMargins[] = {1.0f, 0.3f};
// Among many zones close together no room is found, and looking costs a query or two: a
// body that found none looks again only after this many steps.
constexpr std::uint8_t RoomRetrySteps = 8;

bool Inside(const Bounds& inner, const Bounds& outer) {
    return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
           inner.max.y <= outer.max.y && inner.min.z >= outer.min.z && inner.max.z <= outer.max.z;
}

}  // namespace

bool Physics::FindRoom(Collider& body) {
    if (body.passRoomWait_ > 0) {
        --body.passRoomWait_;
        return false;
    }
    for (float margin : RoomMargins) {
        const Bounds room{body.passBounds_.min - glm::vec3(margin), body.passBounds_.max + glm::vec3(margin)};
        zoneIndex_.Query(room, found_);
        if (found_.size() > Collider::RoomZones) continue;
        body.passRoom_ = room;
        body.passRoomSlack_ = ClearanceSlack * (1.0f + MaxAbs(room));
        body.passClearKnown_ = false;
        body.passRoomBuild_ = zoneBuild_;
        body.passRoomZoneCount_ = static_cast<std::uint8_t>(found_.size());
        std::copy(found_.begin(), found_.end(), body.passRoomZones_);
        return true;
    }
    body.passRoomWait_ = RoomRetrySteps;
    return false;
}

void Physics::FindZonesOf(Collider& body, std::vector<TriggerContacts::Pair>& pairs) {
    const Node* node = body.GetNode();
    auto test = [&](std::size_t index) {
        const TriggerProxy& zone = zones_[index];
        if (zone.node == node || !ShapesOverlap(*zone.shape, body.passShape_)) return;
        pairs.push_back({zone.id, body.Id(), zone.collider, &body});
    };
    // A zone whose box touches a box inside the room touches the room (the same
    // comparisons), so the room's zones whose boxes touch the body's are the ones the
    // index would give.
    if ((body.passRoomBuild_ == zoneBuild_ && Inside(body.passBounds_, body.passRoom_)) || FindRoom(body)) {
        for (std::uint8_t i = 0; i < body.passRoomZoneCount_; ++i) {
            const std::size_t index = body.passRoomZones_[i];
            if (zones_[index].bounds.Intersects(body.passBounds_)) test(index);
        }
        return;
    }
    zoneIndex_.Query(body.passBounds_, found_);
    for (int index : found_) test(static_cast<std::size_t>(index));
}

bool Physics::StaysClear(Collider& body) const {
    if (body.passPairsCount_ != 0 || body.passRoomBuild_ != zoneBuild_ || body.passFieldsChanged_) return false;
    const Node& node = *body.GetNode();
    const glm::vec3 position = node.Position();
    const bool root = node.Parent() == nullptr;
    if (!SameShapeAround(body, root ? node.LocalRotation() : node.Rotation(), root ? node.LocalScale() : node.LossyScale()))
        return false;
    // Its box as the shape around the node would place it here, widened by more than the
    // rounding of placing it: inside the room and apart from each of the room's zones, the
    // exact box is too. Both as boxes of the positions at which that holds, made once for a
    // room and a shape.
    if (!body.passClearKnown_) {
        const glm::vec3 slack(body.passRoomSlack_ + body.passReachSlack_);
        const Bounds& reach = body.passReach_;
        body.passInRoom_ = {body.passRoom_.min - reach.min + slack, body.passRoom_.max - reach.max - slack};
        for (std::uint8_t i = 0; i < body.passRoomZoneCount_; ++i) {
            const Bounds& zone = zones_[body.passRoomZones_[i]].bounds;
            body.passNearZone_[i] = {zone.min - reach.max - slack, zone.max - reach.min + slack};
        }
        body.passClearKnown_ = true;
    }
    if (!body.passInRoom_.Contains(position)) return false;
    for (std::uint8_t i = 0; i < body.passRoomZoneCount_; ++i) {
        if (body.passNearZone_[i].Contains(position)) return false;
    }
    // Read, so that the next move is told; its shape is made when it is next needed.
    body.passVersion_ = node.WorldVersion();
    body.passShapeStale_ = true;
    return true;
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
    // Only the colliders that told of a change: the rest keep their part and shape.
    bool partsChanged = listsStale_;
    bool zoneChanged = false;
    changedBodies_.clear();
    looking_.swap(queued_);
    for (Collider* collider : looking_) {
        collider->passQueued_ = false;
        // Registered colliders always have a node (they register from it).
        const Node& node = *collider->GetNode();
        Role role = collider->passRole_;  // a collider only moved keeps its part
        if (collider->passStateChanged_) {
            collider->passStateChanged_ = false;
            // All five read at once (& rather than &&): they are plain flags, and all set.
            const bool live = (static_cast<int>(collider->started_) & static_cast<int>(collider->IsAlive()) &
                               static_cast<int>(collider->Enabled()) & static_cast<int>(node.IsAlive()) &
                               static_cast<int>(node.ActiveInHierarchy())) != 0;
            role = !live                  ? Role::None
                   : collider->isTrigger_  ? Role::Zone
                   : collider->movingBody_ ? Role::Body
                                           : Role::None;
        }
        if (role == collider->passRole_) {
            // Told of a change that leaves it out, or leaves its shape as it was.
            if (role == Role::None || (collider->passVersion_ == node.WorldVersion() && !collider->passFieldsChanged_))
                continue;
        } else {
            partsChanged = true;
            collider->passRole_ = role;
            if (role == Role::None) continue;
            // What the pass kept of it is from a pass it sat out or played another part in:
            // its shape is made again and it counts as changed (a body finds its zones).
            collider->passChangedAt_ = pass_;
        }
        // A body's shape waits until the zones are known: one that stays clear of them
        // all needs none this step.
        if (role == Role::Body) {
            changedBodies_.push_back(collider);
        } else if (RebuildShape(*collider) || collider->passChangedAt_ == pass_) {
            collider->passChangedAt_ = pass_;
            zoneChanged = true;
        }
    }
    looking_.clear();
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
    // The bodies told of a change that may have moved them, reduced to those whose shape did
    // change (or that joined the pass).
    std::size_t moved = 0;
    for (Collider* body : changedBodies_) {
        if (body->passChangedAt_ == pass_) {
            RebuildShape(*body);
        } else {
            if (zonesStayed && StaysClear(*body)) continue;
            if (!RebuildShape(*body)) continue;
            body->passChangedAt_ = pass_;
        }
        changedBodies_[moved++] = body;
    }
    changedBodies_.resize(moved);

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
                if (body->passShapeStale_) RebuildShape(*body);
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
        if (collider->isTrigger_ && triggers == TriggerQuery::Ignore) continue;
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
