#pragma once

namespace engine {

/// The haptics facility: short impulses felt in the hand.
class Haptics {
public:
    virtual ~Haptics() = default;
    /// One light-impact impulse; strength and length are the device's own. Devices
    /// without haptics do nothing (no plain vibration, no controller rumble instead).
    virtual void LightImpact() = 0;
};

}  // namespace engine
