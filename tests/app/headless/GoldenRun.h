#pragma once
#include <cstdint>
#include <string>

#include "app/headless/HeadlessRun.h"

namespace golden_run {

/// Five minutes of level 1 from a profile kept in memory that starts with $20000, played by
/// the autoplay with seed 3: the restaurant is bought up (tables, machines, the counter and
/// bikes, offices, waiters, upgrades), so nearly everything the game does takes part.
inline HeadlessSettings Settings(const std::string& assetsFolder) {
    HeadlessSettings settings;
    engine::PreferenceValue savings;
    savings.kind = engine::PreferenceValue::Kind::Int;
    savings.intValue = 20000;
    settings.startProfile.emplace_back("TotalMoney", savings);
    settings.assetsFolder = assetsFolder;
    settings.seed = 3;
    settings.level = 1;
    settings.autoplay = true;
    settings.seconds = 300.0;
    return settings;
}

/// Where that run ends, as StateDigest sees it. A change of play on purpose (a tuning
/// value, a rule, the autoplay's choices) changes it: set it to the digest the test
/// prints, and say in the commit why play changed. A change that only reorganises code
/// must leave it alone.
constexpr std::uint64_t Digest = 0x69ba48ce8fe52b74ULL;

}  // namespace golden_run
