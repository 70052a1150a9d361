#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AdTypes.h"

namespace engine {

/// Decides whether a load fills, the way a real network does but reproducibly: an empty
/// or "0" unit identifier never fills, the network's test units always fill, any other
/// unit fills at `fillRate`. The n-th load of a unit has the same outcome for the same
/// seed whatever other units load in between.
///
/// It draws from its own generator rather than engine::Random so that ad traffic, whose
/// timing depends on the network and the remote configuration, never shifts the game's
/// random sequence and a seeded play-through replays identically with or without ads.
class AdFillPolicy {
public:
    /// `fillRate` is clamped to 0..1; `alwaysFill` lists the network's test units.
    AdFillPolicy(double fillRate, std::uint64_t seed, std::vector<std::string> alwaysFill);

    /// The outcome of the next load of `unitId`: nothing when it fills, else the error.
    std::optional<AdError> NextLoad(const std::string& unitId);

private:
    double fillRate_;
    std::uint64_t seed_;
    std::vector<std::string> alwaysFill_;
    std::map<std::string, std::uint64_t> loadsPerUnit_;
};

}  // namespace engine
