/*
 * Supplies haptics that do nothing, as a new object the caller owns.
 */
#include "engine/platform/DeviceHaptics.h"

#include "engine/platform/NoHaptics.h"

namespace engine {

std::unique_ptr<Haptics> MakeDeviceHaptics() { return std::make_unique<NoHaptics>(); }

}  // namespace engine
