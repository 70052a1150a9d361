#include "game/dining/Door.h"

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {

// Open angle of the leaf about its up axis, degrees, and the length of each swing, seconds.
constexpr float OpenDegrees = 100.0f;
constexpr float SwingSeconds = 0.5f;

bool OpensDoor(const engine::Node& other) { return other.CompareTag("Player") || other.CompareTag("waiter"); }

}  // namespace

void Door::OnFirstActive() {
    if (!DoorTrans) engine::Log::Error("Door: the door \"" + GetNode()->Name() + "\" has no DoorTrans; it never moves");
}

void Door::OnTriggerEnter(engine::Node& other) {
    if (OpensDoor(other)) Swing(OpenDegrees);
}

void Door::OnTriggerLeave(engine::Node& other) {
    if (OpensDoor(other)) Swing(0.0f);
}

void Door::Swing(float degrees) {
    engine::Node* leaf = DoorTrans.Get();
    if (!leaf) return;
    // A swing still under way would fight this one; this one starts where that one got to.
    GetWorld().Tweens().Kill(*leaf);
    GetWorld().Tweens().LocalRotate(*leaf, {0.0f, degrees, 0.0f}, SwingSeconds);
}

void Door::DescribeFields(engine::FieldTable<Door>& fields) { fields.Add("DoorTrans", &Door::DoorTrans); }
