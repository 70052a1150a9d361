#include "engine/render/Animator.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The parameter that picks the clip.
constexpr const char* StateParameter = "state";

const std::string NoClip;

// Clip names are a few letters: a loop in line costs less than the call to memcmp the
// string's own comparison makes.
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
        .Add("clips", &Animator::SetClips)
        .Add("carryClips", &Animator::SetCarryClips)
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
        if (current == value) return;
        Rouse();
        playbackTime_ = 0.0f;
        current = value;
        return;
    }
    Rouse();
    if (name == StateParameter) stateSlot_ = static_cast<int>(parameters_.size());
    parameters_.emplace_back(name, value);
    if (value != 0) playbackTime_ = 0.0f;
}

void Animator::SetSpeed(float speed) {
    // The frames dozed through so far count at the speed they had.
    if (dozing_) CatchUp();
    speed_ = speed;
}

void Animator::SetClips(std::vector<std::string> clips) {
    Rouse();
    clips_ = std::move(clips);
    chosen_ = false;
}

void Animator::SetCarryClips(std::vector<std::string> clips) {
    Rouse();
    carryClips_ = std::move(clips);
    chosen_ = false;
}

void Animator::CatchUp() const {
    const std::uint64_t last = GetWorld().LastUpdateFrame(*this);
    if (last <= countedFrame_) return;
    // What each of those updates would have added, one by one as they would have (four
    // at a time: a customer sits for hundreds of frames, and the sums are the loop's work).
    const float step = dozeDelta_ * speed_;
    float playback = playbackTime_;
    float current = current_.seconds;
    float previous = previous_.seconds;
    std::uint64_t frames = last - countedFrame_;
    for (; frames >= 4; frames -= 4) {
        playback = playback + step + step + step + step;
        current = current + step + step + step + step;
        previous = previous + step + step + step + step;
    }
    for (; frames > 0; --frames) {
        playback += step;
        current += step;
        previous += step;
    }
    playbackTime_ = playback;
    current_.seconds = current;
    previous_.seconds = previous;
    countedFrame_ = last;
}

bool Animator::StopDozing() {
    if (!dozing_) return false;
    CatchUp();
    dozing_ = false;
    return true;
}

void Animator::Rouse() {
    if (StopDozing()) Wake();
}

// Woken by the world (no longer updated, or another delta): the frames so far count.
void Animator::OnWake() { StopDozing(); }

const std::string& Animator::ChosenClip(bool carried, int state) const {
    const std::vector<std::string>& list = carried ? carryClips_ : clips_;
    if (list.empty()) return NoClip;
    return state >= 0 && static_cast<std::size_t>(state) < list.size() ? list[static_cast<std::size_t>(state)] : list.front();
}

const std::string& Animator::WantedClip() const { return ChosenClip(Carried(), State()); }

void Animator::ChooseClip(bool carried, int state) {
    chosen_ = true;
    chosenCarried_ = carried;
    chosenState_ = state;
    const std::string& wanted = ChosenClip(carried, state);
    // Another state may still ask for the clip that plays (one past the end of its list).
    if (SameName(wanted, current_.clip)) return;
    // A fade interrupted half way starts again from the clip that showed most.
    if (fade_ >= 0.5f || previous_.clip.empty()) previous_ = current_;
    current_ = {wanted, 0.0f};
    fade_ = previous_.clip.empty() || blendSeconds <= 0.0f ? 1.0f : 0.0f;
}

void Animator::Update() {
    const Time& time = GetWorld().GetTime();
    StopDozing();  // woken by someone else's Wake
    const float delta = time.deltaTime;
    playbackTime_ += delta * speed_;
    const bool carried = Carried();
    const int state = State();
    if (!chosen_ || carried != chosenCarried_ || state != chosenState_) ChooseClip(carried, state);
    current_.seconds += delta * speed_;
    previous_.seconds += delta * speed_;
    if (fade_ < 1.0f) fade_ = std::min(1.0f, fade_ + delta / blendSeconds);
    countedFrame_ = time.frameCount;
    // With no fade running and no carried stack to watch (a stack's coming and going is
    // not told), the clip stays until a setter changes something.
    if (fade_ >= 1.0f && carryClips_.empty()) {
        dozing_ = true;
        dozeDelta_ = delta;
        Sleep(true);
    }
}

}  // namespace engine
