#pragma once
#include <chrono>
#include <vector>

namespace engine {

/// Where the frames' wall time went, added up by World::Step while the profile is set on
/// the world (World::SetProfile); benchmarks read it to split a frame by system. Seconds.
struct FrameProfile {
    /// The components' own notifications: focus, first activations, FixedStep, Update and
    /// AfterUpdate.
    double components = 0.0;
    /// Stepped tasks and delayed or repeating calls.
    double tasks = 0.0;
    double tweens = 0.0;
    /// Due destructions and freeing what was destroyed.
    double destroys = 0.0;
    /// Each system's hooks together, by the order the systems were added (World::Systems).
    std::vector<double> systems;
    int frames = 0;
};

/// Hands each stretch of a frame to a slot of a profile; does nothing without one, so that
/// an unprofiled frame pays one test per stretch.
class FrameProfileClock {
public:
    explicit FrameProfileClock(FrameProfile* profile) : profile_(profile) {
        if (profile_) last_ = Clock::now();
    }
    /// Adds the time since the previous lap to `slot`.
    void Lap(double FrameProfile::*slot) {
        if (profile_) profile_->*slot += Elapsed();
    }
    void LapSystem(std::size_t index) {
        if (!profile_) return;
        if (profile_->systems.size() <= index) profile_->systems.resize(index + 1, 0.0);
        profile_->systems[index] += Elapsed();
    }

private:
    using Clock = std::chrono::steady_clock;
    double Elapsed() {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return seconds;
    }

    FrameProfile* profile_;
    Clock::time_point last_{};
};

}  // namespace engine
