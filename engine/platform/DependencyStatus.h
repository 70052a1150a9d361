#pragma once

namespace engine {

/// Whether the remote configuration service can run on this platform. 0 is "available".
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailableUpdateRequired = 4,
    UnavailableOther = 5,
};

/// The enumerator's name, e.g. "UnavailableOther", for log lines.
const char* DependencyStatusName(DependencyStatus status);

}  // namespace engine
