/*
 * Turns a status into its enumerator's spelling as a string literal, which stays valid for the
 * whole run and needs no freeing; a number outside the enumerators, such as 9, gives "?".
 */
#include "engine/platform/DependencyStatus.h"

namespace engine {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "?";
}

}  // namespace engine
