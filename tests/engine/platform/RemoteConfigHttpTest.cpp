/*
 * Drives the JSON remote configuration over real HTTP against a loopback server, from fetch to
 * activation and reading. A fetch hands its outcome back through a main-thread queue, so a test
 * sees it only once it runs that queue; FetchAndWait does so in a loop, as frames would. The tests
 * that read fetched values first call Activate and run the queue once more. The server is shared
 * by the suite, while log, queue and settings are new for each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/JsonRemoteConfig.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/LoopbackServer.h"

namespace engine {
namespace {

// One loopback server for every test here keeps the suite to a few seconds.
class RemoteConfigHttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new test::LoopbackServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp makes gtest leave out the test body, so no test goes on against
        // a server that did not start.
        ASSERT_TRUE(server_->Running()) << server_->Problem();
        // Long enough for any loaded machine; the slow route lowers it where it matters.
        settings_.fetchTimeout = 5.0;
    }

    std::unique_ptr<JsonRemoteConfig> Make(const std::string& path) {
        // The service gets its settings when it is built, so a test that wants another timeout has
        // to set it before calling Make.
        settings_.url = server_->Url(path);
        auto config = std::make_unique<JsonRemoteConfig>(queue_, settings_);
        config->SetDefaults({{"AD_Banner", "0"}, {"InterstitialCounter", 0}}, {});
        return config;
    }

    // Runs frames until the fetch's continuation has come back or 5 s have gone by.
    std::optional<FetchOutcome> FetchAndWait(RemoteConfig& config) {
        std::optional<FetchOutcome> outcome;
        const auto mainThread = std::this_thread::get_id();
        config.Fetch(0.0, [&, mainThread](FetchOutcome o) {
            outcome = o;
            onMainThread_ = std::this_thread::get_id() == mainThread;
        });
        const auto start = std::chrono::steady_clock::now();
        while (!outcome && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            // The sleep gives the transfer time to get on; RunPending then delivers on this thread
            // whatever has been queued. As long as continuations run only there, outcome needs no
            // lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            queue_.RunPending(now, now);
        }
        // An empty outcome passes here, so a fetch that did not come back in time is left to the
        // caller's own comparison and is not reported as a thread error.
        EXPECT_TRUE(!outcome || onMainThread_) << "the continuation ran off the main thread";
        return outcome;
    }

    static test::LoopbackServer* server_;
    test::LogCapture log_;
    MainThreadQueue queue_;
    RemoteConfigSettings settings_;
    bool onMainThread_ = false;
};

test::LoopbackServer* RemoteConfigHttpTest::server_ = nullptr;

TEST_F(RemoteConfigHttpTest, FetchesAndActivatesTheServedDocumentOnTheMainThread) {
    auto config = Make("/ok");
    EXPECT_EQ(FetchAndWait(*config), FetchOutcome::Completed);
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Success);
    bool changed = false;
    config->Activate([&](bool c) { changed = c; });
    queue_.RunPending(0.0, 0.0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(config->GetValue("AD_Banner").StringValue(), "http-banner");
    EXPECT_EQ(config->GetValue("InterstitialCounter").LongValue(), 4);
}

TEST_F(RemoteConfigHttpTest, EveryBrokenResponseIsAFailedFetchThatKeepsTheDefaults) {
    struct Case {
        const char* path;
        double timeout;
        const char* logged;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"/slow", 0.5, "no complete response within 500 ms"},
             {"/error", 5.0, "HTTP status 500"},
             {"/missing", 5.0, "HTTP status 404"},
             {"/malformed", 5.0, "the document is not valid JSON"},
             {"/oversize", 5.0, "the response is larger than 65536 bytes"},
         }) {
        // The 0.5 s for the slow route ends well within the 5 s that FetchAndWait allows, so the
        // timeout comes back as an outcome and not as an empty optional.
        settings_.fetchTimeout = c.timeout;
        auto config = Make(c.path);
        EXPECT_EQ(FetchAndWait(*config), FetchOutcome::Faulted) << c.path;
        EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Failure) << c.path;
        EXPECT_EQ(config->Info().lastFetchFailureReason, FetchFailureReason::Error) << c.path;
        EXPECT_EQ(config->GetValue("AD_Banner").StringValue(), "0") << c.path;
        // log_ lives through all the cases, so a count of exactly 1 relies on each case having a
        // message of its own.
        EXPECT_EQ(log_.Count(c.logged), 1) << c.path;
    }
}

TEST_F(RemoteConfigHttpTest, AServiceDestroyedMidFetchNeverRunsItsContinuation) {
    auto config = Make("/slow");
    bool ran = false;
    config->Fetch(0.0, [&](FetchOutcome) { ran = true; });
    const auto start = std::chrono::steady_clock::now();
    // The transfer has only just begun here. A destructor that waited for the server's answer
    // would take about 5 s and miss the limit of 3 s.
    config.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3))
        << "the transfer is abandoned rather than waited out (the server answers after 5 s)";
    // Gives a continuation left in the queue its chance to run after the service is gone, which
    // ran would then show.
    queue_.RunPending(10.0, 10.0);
    EXPECT_FALSE(ran);
}

TEST_F(RemoteConfigHttpTest, LogLinesLeaveOutCredentialsAndQueries) {
    settings_.url = server_->Url("/error?key=secret-token");
    settings_.url.insert(7, "user:password@");
    auto config = std::make_unique<JsonRemoteConfig>(queue_, settings_);
    FetchAndWait(*config);
    for (const auto& line : log_.Lines()) {
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
        EXPECT_EQ(line.find("password"), std::string::npos) << line;
    }
    // The line about the fetch must still be there and name the host, so logging nothing at all
    // would not pass.
    EXPECT_EQ(log_.Count("fetch from http://127.0.0.1:"), 1);
}

TEST_F(RemoteConfigHttpTest, AServedValueOfTheWrongTypeIsLoggedAndKeepsItsDefault) {
    auto config = Make("/wrongtype");
    // The fetch counts as completed although one value is refused, because the document itself is
    // valid.
    EXPECT_EQ(FetchAndWait(*config), FetchOutcome::Completed);
    config->Activate({});
    queue_.RunPending(0.0, 0.0);
    EXPECT_EQ(config->GetValue("InterstitialCounter").LongValue(), 0);
    EXPECT_EQ(log_.Count("\"InterstitialCounter\" is string, expected integer; keeping its previous value"), 1);
}

}  // namespace
}  // namespace engine
