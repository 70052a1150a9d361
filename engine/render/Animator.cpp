#include "engine/render/Animator.h"

#include "engine/scene/World.h"

namespace engine {

void Animator::DescribeFields(FieldTable<Animator>& fields) {
    fields.Add("controller", &Animator::controller).Add("speed", &Animator::SetSpeed);
}

int Animator::GetInteger(const std::string& name) const {
    for (const auto& [key, value] : parameters_) {
        if (key == name) return value;
    }
    return 0;
}

void Animator::SetInteger(const std::string& name, int value) {
    for (auto& [key, current] : parameters_) {
        if (key != name) continue;
        if (current != value) playbackTime_ = 0.0f;
        current = value;
        return;
    }
    parameters_.emplace_back(name, value);
    if (value != 0) playbackTime_ = 0.0f;
}

void Animator::Update() { playbackTime_ += GetWorld().GetTime().deltaTime * speed_; }

}  // namespace engine
