/*
 * Turns changes to a collider or its node into entries on the trigger pass's queue. What may alter
 * its role sets passStateChanged_, a shape field sets passFieldsChanged_, and a mere move sets
 * neither. The shape is not remade here; the next pass reads the flags.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace engine {

void Collider::DescribeFields(FieldTable<Collider>& fields) {
    fields.Add("center", &Collider::SetCenter)
        .Add("isTrigger", &Collider::SetTrigger)
        .Add("movingBody", &Collider::SetMovingBody);
}

void Collider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeFieldsChanged();
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    StateChanged();
}

void Collider::SetMovingBody(bool movingBody) {
    movingBody_ = movingBody;
    StateChanged();
}

void Collider::ShapeFieldsChanged() {
    passFieldsChanged_ = true;
    Queue();
}

void Collider::NodeMoved(Node& /*node*/) { Queue(); }

void Collider::NodeActivityChanged(Node& /*node*/) { StateChanged(); }

int Collider::Layer() const { return GetNode()->Layer(); }

// Made afresh at each call, so it is right even between passes, when the shape kept by the pass
// may lag behind the node.
WorldShape Collider::Shape() const {
    const Node& node = *GetNode();
    return ShapeAround(node.Rotation(), node.LossyScale()).At(node.Position());
}

void Collider::OnCreate() {
    // With no Physics yet the collider stays unregistered, until the constructor of one takes it
    // in.
    if (Physics* physics = GetWorld().GetSystem<Physics>()) physics->Add(*this);
}

void Collider::OnFirstActive() {
    started_ = true;
    StateChanged();
}

void Collider::OnEnabledChanged() { StateChanged(); }

void Collider::OnDestroyed() {
    if (Physics* physics = GetWorld().GetSystem<Physics>()) physics->Remove(*this);
}

}  // namespace engine
