#pragma once
#include <memory>

#include "engine/platform/Haptics.h"

namespace engine {

/// The device's own haptics: navigator.vibrate in a phone's browser (where it exists),
/// nothing on a desktop.
std::unique_ptr<Haptics> MakeDeviceHaptics();

}  // namespace engine
