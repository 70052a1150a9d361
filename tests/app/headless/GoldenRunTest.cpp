#include <cinttypes>
#include <cstdio>

#include <gtest/gtest.h>

#include "GoldenRun.h"
#include "app/play/AssetFolder.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

namespace {

std::string Hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIx64 "ULL", value);
    return text;
}

// The determinism tests elsewhere compare a run with itself in one process; this one holds
// a seed to one stored outcome, so that a build with another standard library (the
// browser's libc++) or another optimiser must play the very same game.
TEST(GoldenRun, ASeededRestaurantEndsInTheStoredState) {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    const HeadlessResult result = PlayHeadless(golden_run::Settings(FindAssetFolder("")), registry);
    ASSERT_TRUE(result.ok) << result.failure;
    ASSERT_FALSE(result.report.totals.unlocks.empty()) << "the run must grow the restaurant to be worth its time";
    EXPECT_EQ(Hex(result.stateDigest), Hex(golden_run::Digest))
        << "play changed; if on purpose, store the new digest in tests/app/headless/GoldenRun.h";
}

}  // namespace
