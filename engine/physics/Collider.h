#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/physics/Bounds.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/scene/NodeWatcher.h"

namespace engine {

class Physics;

/// Base of BoxCollider, SphereCollider and CapsuleCollider: a shape carried by its node
/// (moved, turned and scaled with it) on the node's layer. A collider plays one of three
/// roles:
///  - a zone (IsTrigger): reports the bodies that enter and leave it (see Physics);
///  - a moving body (IsMovingBody, not a trigger): the player, a waiter, a customer; the
///    zones report it. A node may carry a zone and a body at once;
///  - static (neither): floor, tables, counters, walls. Ray casts and the walkable grid see
///    it; the trigger pass never looks at it, so static colliders cost nothing per step.
/// SetEnabled(false), or an inactive node, takes the collider out of everything; the trigger
/// pass notices at its next step. The shape's fields are set through setters, which tell
/// the trigger pass: it looks only at the colliders whose fields, flags, node placement or
/// activity changed, never at the rest.
class Collider : public Component, private NodeWatcher {
public:
    /// Offset of the shape's centre from the node, in the node's local space (scaled with it).
    const glm::vec3& Center() const { return center_; }
    void SetCenter(const glm::vec3& center);
    /// A zone rather than a solid shape: ray casts ignore it unless asked.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// The shape of a moving body, which zones report. Ignored on a trigger.
    bool IsMovingBody() const { return movingBody_; }
    void SetMovingBody(bool movingBody);

    /// Scene fields shared by every collider: "center", "isTrigger", "movingBody".
    static void DescribeFields(FieldTable<Collider>& fields);

    /// The node's layer, 0..31.
    int Layer() const;
    /// The shape in the world now, from the node's current placement.
    WorldShape Shape() const;
    /// The shape around a node of this world rotation and lossy scale (Shape is it placed
    /// at the node's position).
    virtual NodeShape ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const = 0;
    /// The world-space axis-aligned box around the shape now.
    Bounds WorldBounds() const { return Shape().Aabb(); }
    /// A zone, in the trigger pass.
    bool IsZone() const { return isTrigger_; }
    /// A moving body, in the trigger pass.
    bool IsBody() const { return movingBody_ && !isTrigger_; }
    /// Serial number from the Physics that knows this collider, in the order colliders were
    /// taken in (creation order); it orders trigger notifications and breaks ray-cast ties.
    /// 0 while no Physics knows it.
    std::uint64_t Id() const { return id_; }

protected:
    /// Which of the three colliders this is.
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };
    explicit Collider(Kind kind) : kind_(kind) {}

    void OnCreate() override;
    void OnFirstActive() override;
    void OnEnabledChanged() override;
    void OnDestroyed() override;
    /// For the setters of the shape's fields: the shape is to be made again at the next
    /// trigger pass.
    void ShapeFieldsChanged();

private:
    friend class Physics;

    /// The part of a collider in one trigger pass.
    enum class Role : std::uint8_t { None, Zone, Body };

    /// Its node moved or turned: its part stays, its shape may not.
    void NodeMoved(Node& node) override;
    /// Its node's activity changed: its part may.
    void NodeActivityChanged(Node& node) override;
    /// Puts it on the trigger pass's list of colliders to look at, once.
    void Queue() {
        if (passQueue_ && !passQueued_) {
            passQueued_ = true;
            passQueue_->push_back(this);
        }
    }
    /// Something its part depends on changed (flags, enabled, started, activity).
    void StateChanged() {
        passStateChanged_ = true;
        Queue();
    }

    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
    bool movingBody_ = false;
    Kind kind_;
    // Its part in the last trigger pass: a change of part (switched, its flags changed,
    // started) makes the pass gather its lists again.
    Role passRole_ = Role::None;
    // On the pass's list of colliders to look at; and whether a field of its shape changed
    // since the pass last made the shape (the shape is made again, not only moved).
    bool passQueued_ = false;
    bool passFieldsChanged_ = true;
    // Told of a change its part depends on since the pass last worked its part out; a
    // collider only moved keeps its part.
    bool passStateChanged_ = true;
    // The pass's list to join (none while no Physics knows it).
    std::vector<Collider*>* passQueue_ = nullptr;
    std::uint64_t id_ = 0;
    std::size_t index_ = 0;  // place in the Physics list
    // The trigger pass's memory of this collider: its shape and what it was made from, and,
    // for a body, where its pairs of that pass lie in the pass's pair list.
    WorldShape passShape_;
    Bounds passBounds_;
    NodeShape passAround_;
    glm::quat passRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 passScale_{1.0f};
    glm::vec3 passPosition_{0.0f};
    std::uint32_t passVersion_ = 0;
    // Not made at its node's last placement: a body that stayed clear of every zone.
    bool passShapeStale_ = false;
    // The shape around the node is an upright capsule made at a turn about the vertical:
    // any such turn leaves it as it is.
    bool passUpright_ = false;
    // The box of the shape around the node placed at the origin, and the slack its size
    // adds to a test of the box by position alone.
    Bounds passReach_;
    float passReachSlack_ = 0.0f;
    std::uint32_t passPairsBegin_ = 0;
    std::uint32_t passPairsCount_ = 0;
    // For a body whose shape changed: its pairs of this pass in the pass's fresh list.
    std::uint32_t passFreshBegin_ = 0;
    std::uint32_t passFreshCount_ = 0;
    // The pass in which the shape last changed (or the collider joined the pass).
    std::uint64_t passChangedAt_ = 0;
    // For a body: a box around it and the few zones whose boxes touch it (their places in
    // the pass's zone list), as the zones stood at one build of the pass's zone index;
    // while the body's box stays inside it, the body's zones are among those and the
    // index is not asked.
    static constexpr std::size_t RoomZones = 4;
    Bounds passRoom_;
    float passRoomSlack_ = 0.0f;  // the slack the room's place adds
    std::uint64_t passRoomBuild_ = 0;  // 0: none
    std::uint32_t passRoomZones_[RoomZones] = {};
    std::uint8_t passRoomZoneCount_ = 0;
    // Steps to go before looking for a room again after none was found (among close zones).
    std::uint8_t passRoomWait_ = 0;
    // The positions of the node at which the body's box, widened by the slacks, lies inside
    // the room, and those at which it may touch each of the room's zones: made from the
    // room, its zones and the shape around the node, again when either is made again.
    bool passClearKnown_ = false;
    Bounds passInRoom_;
    Bounds passNearZone_[RoomZones];
    // Zones and bodies join the trigger pass only once their node's components have started,
    // because notifications reach started components only.
    bool started_ = false;
};

}  // namespace engine
