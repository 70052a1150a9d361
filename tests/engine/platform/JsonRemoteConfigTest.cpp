/*
 * Drives JsonRemoteConfig through fetching, activating and reading, mostly against documents
 * written to a temporary folder. Results arrive as continuations on a main-thread queue, so the
 * fixture's helpers make a call, run one frame and hand back what was delivered. A fetch alone
 * changes no value that is read: activation does that, and with a cache path set the activated
 * values also reach the next config built. Tests adjust the shared settings before calling Make,
 * and several count log messages to tell one refusal from another.
 */
#include "engine/platform/JsonRemoteConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "engine/platform/LocalAdNetwork.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// The defaults the game registers.
RemoteValues GameDefaults() {
    // InterstitialCounter is registered as an integer and the rest as strings. A document that
    // gives the counter as a string has that value refused, so the types here matter as well as
    // the keys.
    return {{"app", "0"},    {"open", "0"},        {"Banner", "0"},   {"AD_Banner", "0"},          {"Interstitial", "0"},
            {"AD_Interstitial", "0"}, {"Rewarded", "0"}, {"AD_Rewarded", "0"}, {"InterstitialCounter", 0}};
}

class JsonRemoteConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<JsonRemoteConfig> Make(const std::string& url) {
        settings_.url = url;
        auto config = std::make_unique<JsonRemoteConfig>(queue_, settings_);
        // The continuation is left empty and no frame is run, yet tests read defaults straight
        // after Make, so the defaults must be in force once this call returns.
        config->SetDefaults(GameDefaults(), {});
        return config;
    }

    // The continuation writes to a local by reference, so it has to run within the single Frame
    // below. If it does not, the result stays empty and compares unequal to any outcome a test
    // expects. The default expiration of 0 accepts no earlier fetch as fresh enough.
    std::optional<FetchOutcome> FetchNow(RemoteConfig& config, double cacheExpiration = 0.0) {
        std::optional<FetchOutcome> outcome;
        config.Fetch(cacheExpiration, [&](FetchOutcome o) { outcome = o; });
        Frame();
        return outcome;
    }

    // Gives true when the activation changed the values, false when there was nothing new, and
    // empty when the continuation did not run in that frame.
    std::optional<bool> ActivateNow(RemoteConfig& config) {
        std::optional<bool> changed;
        config.Activate([&](bool c) { changed = c; });
        Frame();
        return changed;
    }

    void Frame() {
        // Queue time is simulated and moves a sixtieth of a second per call. Throttling is checked
        // against the system clock instead, so running frames does not shorten a fetch interval.
        now_ += 1.0 / 60.0;
        queue_.RunPending(now_, now_);
    }

    test::LogCapture log_;
    testing_support::TempFolder folder_;
    // Configs are locals of the test bodies, so they are destroyed before the queue they were
    // given.
    MainThreadQueue queue_;
    RemoteConfigSettings settings_;
    double now_ = 0.0;
};

TEST_F(JsonRemoteConfigTest, ReadsFallBackToDefaultsThenToNothing) {
    auto config = Make("file://" + folder_.File("missing.json"));
    EXPECT_EQ(config->GetValue("AD_Banner").StringValue(), "0");
    EXPECT_EQ(config->GetValue("AD_Banner").Source(), RemoteValue::ValueSource::Default);
    EXPECT_EQ(config->GetValue("InterstitialCounter").LongValue(), 0);
    // A key with neither a fetched value nor a default still reads without failing: its source is
    // Static and its string is empty.
    EXPECT_EQ(config->GetValue("nobody").Source(), RemoteValue::ValueSource::Static);
    EXPECT_EQ(config->GetValue("nobody").StringValue(), "");
}

TEST_F(JsonRemoteConfigTest, FetchedValuesTakeEffectOnlyWhenActivated) {
    auto config = Make("file://" + folder_.Write("config.json", R"({"AD_Banner": "b1", "InterstitialCounter": 3})"));
    EXPECT_EQ(FetchNow(*config), FetchOutcome::Completed);
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(config->GetValue("AD_Banner").StringValue(), "0") << "not activated yet";

    EXPECT_EQ(ActivateNow(*config), true);
    EXPECT_EQ(config->GetValue("AD_Banner").StringValue(), "b1");
    EXPECT_EQ(config->GetValue("AD_Banner").Source(), RemoteValue::ValueSource::Remote);
    EXPECT_EQ(config->GetValue("InterstitialCounter").LongValue(), 3);
    EXPECT_DOUBLE_EQ(config->GetValue("InterstitialCounter").DoubleValue(), 3.0);
    EXPECT_EQ(config->GetValue("open").StringValue(), "0") << "keys the document lacks keep their default";

    EXPECT_EQ(ActivateNow(*config), false) << "nothing new to activate";
    // This fetch succeeds, but its document matches what is already active, so activating it still
    // reports no change.
    EXPECT_EQ(FetchNow(*config), FetchOutcome::Completed);
    EXPECT_EQ(ActivateNow(*config), false) << "the same values again";
}

TEST_F(JsonRemoteConfigTest, ContinuationsRunOnLaterFramesNeverInsideTheCall) {
    auto config = Make("file://" + folder_.Write("config.json", "{}"));
    bool checked = false;
    bool defaultsSet = false;
    bool fetched = false;
    config->CheckAndFixDependencies([&](DependencyStatus status) {
        checked = true;
        EXPECT_EQ(status, DependencyStatus::Available);
    });
    config->SetDefaults(GameDefaults(), [&] { defaultsSet = true; });
    config->Fetch(0.0, [&](FetchOutcome) { fetched = true; });
    EXPECT_FALSE(checked || defaultsSet || fetched);
    // The status turns Pending during the Fetch call itself, before any frame has run.
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Pending);
    // One frame must deliver all three continuations queued above.
    Frame();
    EXPECT_TRUE(checked && defaultsSet && fetched);
}

TEST_F(JsonRemoteConfigTest, DependencyCheckReportsTheStatusTheSettingsAskFor) {
    settings_.dependencyStatus = DependencyStatus::UnavailableOther;
    auto config = Make("file://" + folder_.Write("config.json", "{}"));
    std::optional<DependencyStatus> status;
    config->CheckAndFixDependencies([&](DependencyStatus s) { status = s; });
    Frame();
    EXPECT_EQ(status, DependencyStatus::UnavailableOther);
    EXPECT_STREQ(DependencyStatusName(*status), "UnavailableOther");
}

TEST_F(JsonRemoteConfigTest, AFailedFetchKeepsTheDefaultsAndTheValuesActivatedBefore) {
    const std::string path = folder_.Write("config.json", R"({"AD_Banner": "good"})");
    auto config = Make("file://" + path);
    FetchNow(*config);
    ActivateNow(*config);
    struct Case {
        const char* document;
        const char* logged;
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"({"AD_Banner": "bad", )", "the document is not valid JSON"},
             {R"([{"AD_Banner": "bad"}])", "the document is array, not an object"},
             {nullptr, "cannot open"},
         }) {
        if (c.document) {
            folder_.Write("config.json", c.document);
        } else {
            // A null document stands for a missing file. The other cases write the file anew, so
            // each one replaces what the case before left.
            std::filesystem::remove(path);
        }
        EXPECT_EQ(FetchNow(*config), FetchOutcome::Faulted) << c.logged;
        const FetchInfo info = config->Info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error);
        // A failed fetch leaves nothing to activate, so the values activated at the start stay in
        // use.
        EXPECT_EQ(ActivateNow(*config), false);
        EXPECT_EQ(config->GetValue("AD_Banner").StringValue(), "good") << c.logged;
        EXPECT_EQ(config->GetValue("InterstitialCounter").LongValue(), 0) << c.logged;
        // The log gathers over the whole test, so each case looks for wording of its own and must
        // find it exactly once.
        EXPECT_EQ(log_.Count(c.logged), 1) << c.logged;
    }
}

// One bad field must not turn every ad off: the good identifiers beside it apply, and the
// refused key keeps what it had (the previous fetch's value, else its default).
TEST_F(JsonRemoteConfigTest, ARefusedValueKeepsItsPreviousValueWhileTheRestApply) {
    auto config = Make("file://" + folder_.File("config.json"));
    config->SetRanges({{"InterstitialCounter", {1.0, 1e9}}});
    struct Case {
        const char* counter;
        const char* logged;
    };
    // Each counter is pasted in as raw JSON, so the first case is the string "60" with its quotes,
    // refused for its type even though the text is a number within the range.
    for (const Case& c : std::initializer_list<Case>{
             {R"("60")", "\"InterstitialCounter\" is string, expected integer; keeping its previous value"},
             {"-1", "\"InterstitialCounter\" is -1, below the least accepted, 1; keeping its previous value"},
             {"0", "\"InterstitialCounter\" is 0, below the least accepted, 1; keeping its previous value"},
             {"null", "\"InterstitialCounter\" is null, not a single value; keeping its previous value"},
             {R"({"every": 3})", "\"InterstitialCounter\" is object, not a single value; keeping its previous value"},
         }) {
        // Every round starts again from b1 and 60. With -1 as the counter, the next fetch still
        // completes, the banner moves to b2 and the counter stays at 60. The null Extra beside
        // them does not fail the document either.
        folder_.Write("config.json", R"({"AD_Banner": "b1", "InterstitialCounter": 60})");
        FetchNow(*config);
        ActivateNow(*config);
        folder_.Write("config.json", std::string(R"({"AD_Banner": "b2", "Extra": null, "InterstitialCounter": )") +
                                         c.counter + "}");
        EXPECT_EQ(FetchNow(*config), FetchOutcome::Completed) << c.counter;
        ActivateNow(*config);
        EXPECT_EQ(config->GetValue("AD_Banner").StringValue(), "b2") << c.counter;
        EXPECT_EQ(config->GetValue("InterstitialCounter").LongValue(), 60) << c.counter;
        EXPECT_EQ(log_.Count(c.logged), 1) << c.counter;
    }
    auto fresh = Make("file://" + folder_.Write("fresh.json", R"({"AD_Banner": "b3", "InterstitialCounter": -1})"));
    fresh->SetRanges({{"InterstitialCounter", {1.0, 1e9}}});
    FetchNow(*fresh);
    ActivateNow(*fresh);
    EXPECT_EQ(fresh->GetValue("AD_Banner").StringValue(), "b3");
    // The default of 0 stands although a document's 0 is refused under the same range: the range
    // does not apply to defaults.
    EXPECT_EQ(fresh->GetValue("InterstitialCounter").LongValue(), 0) << "nothing before it: the default";
}

TEST_F(JsonRemoteConfigTest, ACachedValueOutsideItsRangeIsDropped) {
    settings_.cachePath = folder_.File("remote_config_cache.json");
    {
        // This config has no ranges, so it accepts -1 and activating writes it to the cache. The
        // scope ends it before the next config starts from that cache.
        auto older = Make("file://" + folder_.Write("config.json", R"({"AD_Banner": "b1", "InterstitialCounter": -1})"));
        FetchNow(*older);
        ActivateNow(*older);
    }
    auto config = Make("file://" + folder_.File("unreachable.json"));
    config->SetRanges({{"InterstitialCounter", {1.0, 1e9}}});
    // Read without a fetch or an activation, so b1 can only come from the cache. Dropping the
    // counter leaves the other cached values in place.
    EXPECT_EQ(config->GetValue("AD_Banner").StringValue(), "b1");
    EXPECT_EQ(config->GetValue("InterstitialCounter").LongValue(), 0);
    EXPECT_EQ(log_.Count("\"InterstitialCounter\" is -1, below the least accepted, 1; the cached value is dropped"), 1);
}

TEST_F(JsonRemoteConfigTest, ADocumentOverTheSizeLimitFails) {
    settings_.sizeLimit = 64;
    // The document comes to 117 bytes: 15 before the run of x, 100 of x and 2 to close it, well
    // over the limit of 64.
    auto config = Make("file://" + folder_.Write("config.json", R"({"AD_Banner": ")" + std::string(100, 'x') + "\"}"));
    EXPECT_EQ(FetchNow(*config), FetchOutcome::Faulted);
    EXPECT_EQ(log_.Count("is larger than 64 bytes"), 1);
}

TEST_F(JsonRemoteConfigTest, AFileThatIsNoRegularFileFailsTheFetchAtOnce) {
    const std::string fifo = folder_.File("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero has no end,
    // so the kind of file has to be checked before either is read.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        auto config = Make("file://" + path);
        EXPECT_EQ(FetchNow(*config), FetchOutcome::Faulted) << path;
        EXPECT_EQ(log_.Count(path + " is not a regular file"), 1) << path;
    }
}

TEST_F(JsonRemoteConfigTest, FetchesCloserThanTheMinimumIntervalAreThrottled) {
    settings_.minimumFetchInterval = 3600.0;
    auto config = Make("file://" + folder_.Write("config.json", "{}"));
    EXPECT_EQ(FetchNow(*config), FetchOutcome::Completed);
    const auto before = std::chrono::system_clock::now();
    EXPECT_EQ(FetchNow(*config), FetchOutcome::Faulted);
    const FetchInfo info = config->Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The first fetch finished just before the time noted, so the hour ends slightly less than 60
    // minutes after it. Testing for 59 leaves room for that gap.
    EXPECT_GT(info.throttledEndTime, before + std::chrono::minutes(59));
    EXPECT_EQ(log_.Count("fetch throttled until"), 1);
}

TEST_F(JsonRemoteConfigTest, ACacheExpiryServesRecentlyFetchedValuesWithoutFetching) {
    settings_.minimumFetchInterval = 3600.0;  // a real fetch would be throttled
    auto config = Make("file://" + folder_.Write("config.json", "{}"));
    FetchNow(*config);
    // The values fetched a moment ago are younger than 600 seconds, so they satisfy this call.
    // With an expiration of 0 it would be throttled and come back Faulted.
    EXPECT_EQ(FetchNow(*config, 600.0), FetchOutcome::Completed);
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(JsonRemoteConfigTest, ActivatedValuesAreWhereTheNextLaunchStarts) {
    settings_.cachePath = folder_.File("remote_config_cache.json");
    const std::string url = "file://" + folder_.Write("config.json", R"({"AD_Rewarded": "r1", "InterstitialCounter": 7})");
    {
        auto config = Make(url);
        FetchNow(*config);
        ActivateNow(*config);
    }
    const auto launch = Make("file://" + folder_.File("unreachable.json"));
    EXPECT_EQ(launch->GetValue("AD_Rewarded").StringValue(), "r1");
    EXPECT_EQ(launch->GetValue("InterstitialCounter").LongValue(), 7);
    // No fetch has been made by this config, so a time later than the clock's epoch shows that the
    // fetch time is restored along with the values.
    EXPECT_GT(launch->Info().fetchTime, std::chrono::system_clock::time_point{});
    EXPECT_EQ(FetchNow(*launch), FetchOutcome::Faulted);
    EXPECT_EQ(launch->GetValue("AD_Rewarded").StringValue(), "r1");
}

TEST_F(JsonRemoteConfigTest, ABrokenCacheIsLoggedAndIgnored) {
    settings_.cachePath = folder_.Write("remote_config_cache.json", "{ not json");
    auto config = Make("file://" + folder_.File("unreachable.json"));
    // The cache holds malformed JSON, so reads fall back to the registered defaults as if there
    // were no cache.
    EXPECT_EQ(config->GetValue("AD_Rewarded").StringValue(), "0");
    EXPECT_EQ(log_.Count("ignoring the cache"), 1);
}

TEST_F(JsonRemoteConfigTest, AnUnsupportedUrlFailsTheFetch) {
    auto config = Make("ftp://example.invalid/config.json");
    EXPECT_EQ(FetchNow(*config), FetchOutcome::Faulted);
    EXPECT_EQ(log_.Count("neither file://, http:// nor https://"), 1);
}

TEST_F(JsonRemoteConfigTest, TheBundledDefaultNamesTheLocalNetworksTestUnitsAndAnInterstitialPacing) {
    auto config = Make(std::string("file://") + PIZZERIA_SOURCE_DIR + "/assets/remote_config.json");
    ASSERT_EQ(FetchNow(*config), FetchOutcome::Completed);
    ActivateNow(*config);
    struct Case {
        const char* key;
        const char* unit;
    };
    // Each ad format but the app open one has two keys, with and without the AD_ prefix, and both
    // must name the same unit.
    for (const Case& c : std::initializer_list<Case>{{"app", LocalAdNetwork::kTestApplication},
                                                     {"open", LocalAdNetwork::kTestAppOpen},
                                                     {"AD_Banner", LocalAdNetwork::kTestBanner},
                                                     {"Banner", LocalAdNetwork::kTestBanner},
                                                     {"AD_Interstitial", LocalAdNetwork::kTestInterstitial},
                                                     {"Interstitial", LocalAdNetwork::kTestInterstitial},
                                                     {"AD_Rewarded", LocalAdNetwork::kTestRewarded},
                                                     {"Rewarded", LocalAdNetwork::kTestRewarded}}) {
        EXPECT_EQ(config->GetValue(c.key).StringValue(), c.unit) << c.key;
        // Checking the source as well shows that the document itself supplies the key.
        EXPECT_EQ(config->GetValue(c.key).Source(), RemoteValue::ValueSource::Remote) << c.key;
    }
    // Its figure is chosen from play; the headless run tests hold a ten-minute autoplay to it.
    EXPECT_GT(config->GetValue("InterstitialCounter").LongValue(), 0);
}

}  // namespace
}  // namespace engine
