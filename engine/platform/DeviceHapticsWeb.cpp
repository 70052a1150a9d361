// A phone browser's haptics: navigator.vibrate, which Android browsers have and others
// (iOS Safari, desktops) lack; there the impulse is dropped, as on a desktop.
#include <emscripten/emscripten.h>

#include "engine/platform/DeviceHaptics.h"

namespace engine {
namespace {

// A light impact: the shortest pulse most vibration motors still make felt.
constexpr int kLightImpactMilliseconds = 12;

// clang-format off
EM_JS(void, VibrateFor, (int milliseconds), {
    if (typeof navigator !== "undefined" && navigator.vibrate) {
        try { navigator.vibrate(milliseconds); } catch (e) {}
    }
});
// clang-format on

class BrowserHaptics final : public Haptics {
public:
    void LightImpact() override { VibrateFor(kLightImpactMilliseconds); }
};

}  // namespace

std::unique_ptr<Haptics> MakeDeviceHaptics() { return std::make_unique<BrowserHaptics>(); }

}  // namespace engine
