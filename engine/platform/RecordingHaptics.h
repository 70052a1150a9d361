#pragma once
#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {

/// Haptics for headless runs and tests: keeps the queue's real time of every impulse.
class RecordingHaptics final : public Haptics {
public:
    /// `queue` gives the time and must outlive this.
    explicit RecordingHaptics(const MainThreadQueue& queue) : queue_(queue) {}

    void LightImpact() override { impulses_.push_back(queue_.RealTime()); }

    /// Real time of each light impulse, in seconds, oldest first.
    const std::vector<double>& Impulses() const { return impulses_; }

private:
    const MainThreadQueue& queue_;
    std::vector<double> impulses_;
};

}  // namespace engine
