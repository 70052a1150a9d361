#pragma once
#include <string>
#include <vector>

namespace engine {

/// A recorded sound: mono samples in [-1, 1] at `sampleRate` per second. Clips are shared
/// read-only (std::shared_ptr<const AudioClip>) between the channels that play them.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    /// Length in seconds at pitch 1.
    double Duration() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

}  // namespace engine
