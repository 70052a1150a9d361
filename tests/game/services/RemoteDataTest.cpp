/*
 * Checks how RemoteData turns a fetched document into stored identifiers and an interstitial
 * counter, and when it announces that it is done. Each case builds its own world on its own
 * configuration, adds the component and drives the clock by hand, because the copy and the event
 * are expected in two separate frames. Failed fetches, refused values and missing dependencies are
 * covered as well.
 */
#include "game/services/RemoteData.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

#include "../GameWorld.h"
#include "RemoteConfigFile.h"

namespace {

using testing_support::GameWorld;

// Preference keys that must exist after the copy, whether or not the fetch succeeded. They differ
// from the key names in the JSON document.
const char* const IdentifierKeys[] = {"OPEN", "APP", "BANNER", "ADX_BANNER", "INTERSTITIAL", "ADX_INTERSTITIAL",
                                      "REWARD", "ADX_REWARD"};

// The name becomes part of the generated test name, so it must be unique and hold no spaces or
// punctuation.
struct Scenario {
    const char* name;
    std::string configFile;  // empty: a file that does not exist
    const char* expectedBanner;
};

class RemoteDataCopies : public ::testing::TestWithParam<Scenario> {};

TEST_P(RemoteDataCopies, IdentifiersAfterTwoSecondsAndTheEventOneFrameLater) {
    const Scenario& scenario = GetParam();
    GameWorld game(GameWorld::HeadlessSettings(scenario.configFile.empty() ? "/nonexistent/remote.json"
                                                                           : scenario.configFile));
    auto* remote = game.world.CreateNode("remote")->AddComponent<RemoteData>();
    int raised = 0;
    remote->OnRemoteDataInitializedEvent.Add([&] { ++raised; });

    // 1.95 s stops three frames short of the 2 s mark at 60 frames per second.
    game.Run(1.95);
    EXPECT_FALSE(game.prefs->HasKey("BANNER"));
    // The copy lands in the frame that crosses 2 s; the event follows one frame later.
    while (!game.prefs->HasKey("BANNER")) game.world.Step(1.0 / 60.0);
    // The identifiers are already stored here, so a listener can read them once the event arrives.
    EXPECT_EQ(raised, 0);
    game.world.Step(1.0 / 60.0);
    EXPECT_EQ(raised, 1);
    // The "?" default differs from both expected values, so a missing key cannot pass for the "0"
    // of a failed fetch.
    EXPECT_EQ(game.prefs->GetString("BANNER", "?"), scenario.expectedBanner);
    for (const char* key : IdentifierKeys) EXPECT_TRUE(game.prefs->HasKey(key)) << key;
    game.Run(5.0);
    EXPECT_EQ(raised, 1);  // once per instance
}

// These files are written while no test is running, so their names begin with "static" and only
// the name argument keeps them apart.
INSTANTIATE_TEST_SUITE_P(
    FetchOutcomes, RemoteDataCopies,
    ::testing::Values(Scenario{"Fetched", testing_support::WriteRemoteConfig("fetched", testing_support::TestUnitsConfig()),
                               "local-test-banner"},
                      // A refused counter and an unknown null must not cost the units beside them.
                      Scenario{"OneFieldBad",
                               testing_support::WriteRemoteConfig(
                                   "one-field-bad", testing_support::TestUnitsConfig("\"Extra\":null,", -1)),
                               "local-test-banner"},
                      Scenario{"FetchFailed", "", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteData, CounterReadsTheRemoteValueAndRefusesHostileNumbers) {
    struct Case {
        std::string json;
        int expected;
    };
    // A double where the default is an integer, or a counter below 1, is refused: on a first
    // launch the default 0 stays.
    for (const Case& c : {Case{"{\"InterstitialCounter\": 3}", 3}, Case{"{\"InterstitialCounter\": 1e300}", 0},
                          Case{"{\"InterstitialCounter\": -1}", 0}, Case{"{\"InterstitialCounter\": 0}", 0},
                          Case{"{\"InterstitialCounter\": \"60\"}", 0}, Case{"{}", 0}}) {
        // Each pass overwrites the same file, as test, process and name are unchanged; the world
        // must therefore be built after the write.
        GameWorld game(GameWorld::HeadlessSettings(testing_support::WriteRemoteConfig("counter", c.json)));
        auto* remote = game.world.CreateNode()->AddComponent<RemoteData>();
        // Three seconds leave room for the copy at 2 s.
        game.Run(3.0);
        EXPECT_EQ(remote->InterstitialCounter(), c.expected) << c.json;
        // Both accessors must agree, also on refused input: 1e300 gives 0 from each rather than an
        // overflowing conversion.
        EXPECT_EQ(remote->InterstitialCounterFromDouble(), c.expected) << c.json;
    }
}

TEST(RemoteData, UnavailableDependenciesLogAndNeverRaise) {
    auto settings = GameWorld::HeadlessSettings();
    // The status has to be set before the world is constructed from these settings.
    settings.remoteConfig.dependencyStatus = engine::DependencyStatus::UnavailableMissing;
    GameWorld game(settings);
    std::vector<std::string> errors;
    // The listener refers to the local errors vector, so it must be removed before the test
    // returns.
    const int listener = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    auto* remote = game.world.CreateNode()->AddComponent<RemoteData>();
    int raised = 0;
    remote->OnRemoteDataInitializedEvent.Add([&] { ++raised; });
    game.Run(4.0);
    // Removed ahead of the assertions, because a failing ASSERT leaves the function at once.
    engine::Log::RemoveListener(listener);
    EXPECT_EQ(raised, 0);
    // Exactly one message in four seconds shows that the error is not repeated each frame; the
    // check also guards the index below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("UnavailableMissing"), std::string::npos);
}

}  // namespace
