#pragma once
#include "engine/platform/Haptics.h"

namespace engine {

/// Haptics for desktops, which have none: every impulse is silently dropped.
class NoHaptics final : public Haptics {
public:
    void LightImpact() override {}
};

}  // namespace engine
