#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The parameter that picks the clip.
constexpr const char* StateParameter = "state";

const std::string NoClip;

// Clip names are a few letters and every animator compares one a frame: a loop in line
// costs less than the call to memcmp the string's own comparison makes.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace

void Animator::DescribeFields(FieldTable<Animator>& fields) {
    fields.Add("controller", &Animator::controller)
        .Add("speed", &Animator::SetSpeed)
        .Add("clips", &Animator::clips)
        .Add("carryClips", &Animator::carryClips)
        .Add("carrying", &Animator::carrying)
        .Add("blendSeconds", &Animator::blendSeconds);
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
    if (name == StateParameter) stateSlot_ = static_cast<int>(parameters_.size());
    parameters_.emplace_back(name, value);
    if (value != 0) playbackTime_ = 0.0f;
}

inline const std::string& Animator::ChosenClip() const {
    const Node* holder = carrying.Get();
    const bool carried = holder && !carryClips.empty() && !holder->Children().empty();
    const std::vector<std::string>& list = carried ? carryClips : clips;
    if (list.empty()) return NoClip;
    const int state = stateSlot_ < 0 ? 0 : parameters_[static_cast<std::size_t>(stateSlot_)].second;
    return state >= 0 && static_cast<std::size_t>(state) < list.size() ? list[static_cast<std::size_t>(state)] : list.front();
}

const std::string& Animator::WantedClip() const { return ChosenClip(); }

void Animator::Update() {
    const float delta = GetWorld().GetTime().deltaTime;
    playbackTime_ += delta * speed_;
    const std::string& wanted = ChosenClip();
    if (!SameName(wanted, current_.clip)) {
        // A fade interrupted half way starts again from the clip that showed most.
        if (fade_ >= 0.5f || previous_.clip.empty()) previous_ = current_;
        current_ = {wanted, 0.0f};
        fade_ = previous_.clip.empty() || blendSeconds <= 0.0f ? 1.0f : 0.0f;
    }
    current_.seconds += delta * speed_;
    previous_.seconds += delta * speed_;
    if (fade_ < 1.0f) fade_ = std::min(1.0f, fade_ + delta / blendSeconds);
}

}  // namespace engine
