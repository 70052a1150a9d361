#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace engine {

void Collider::DescribeFields(FieldTable<Collider>& fields) {
    fields.Add("center", &Collider::center)
        .Add("isTrigger", &Collider::isTrigger)
        .Add("movingBody", &Collider::movingBody);
}

int Collider::Layer() const { return GetNode()->Layer(); }

WorldShape Collider::Shape() const {
    const Node& node = *GetNode();
    return ShapeAround(node.Rotation(), node.LossyScale()).At(node.Position());
}

void Collider::OnCreate() {
    if (Physics* physics = GetWorld().GetSystem<Physics>()) physics->Add(*this);
}

void Collider::OnFirstActive() { started_ = true; }

void Collider::OnDestroyed() {
    if (Physics* physics = GetWorld().GetSystem<Physics>()) physics->Remove(*this);
}

}  // namespace engine
