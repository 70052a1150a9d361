#include "engine/platform/AdFillPolicy.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// splitmix64's finaliser: a well-mixed 64-bit value from any input.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// FNV-1a, written out because std::hash differs between standard libraries and the same
// seed must fill the same loads on the desktop and in the browser.
std::uint64_t HashText(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

AdFillPolicy::AdFillPolicy(double fillRate, std::uint64_t seed, std::vector<std::string> alwaysFill)
    : fillRate_(std::clamp(fillRate, 0.0, 1.0)), seed_(seed), alwaysFill_(std::move(alwaysFill)) {}

std::optional<AdError> AdFillPolicy::NextLoad(const std::string& unitId) {
    if (unitId.empty() || unitId == "0") {
        return AdError{AdErrorCode::InvalidRequest, "invalid ad unit identifier '" + unitId + "'"};
    }
    if (std::find(alwaysFill_.begin(), alwaysFill_.end(), unitId) != alwaysFill_.end()) return std::nullopt;
    const std::uint64_t index = loadsPerUnit_[unitId]++;
    const std::uint64_t draw = Mix(Mix(seed_ ^ HashText(unitId)) + index);
    // The top 53 bits as a double in [0, 1).
    const double value = static_cast<double>(draw >> 11) * (1.0 / 9007199254740992.0);
    if (value < fillRate_) return std::nullopt;
    return AdError{AdErrorCode::NoFill, "no fill for ad unit '" + unitId + "'"};
}

}  // namespace engine
