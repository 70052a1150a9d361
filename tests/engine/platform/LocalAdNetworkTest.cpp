/*
 * Drives the local ad network through a hand-fed clock and compares the events it raises with
 * expected lists of words. The fixture owns the queue, the settings and the network; a test makes
 * the network headless or windowed, creates an ad, watches it, and then advances time. Results of
 * loading and showing arrive when the queue runs, so a test has to advance a frame before it looks
 * for them. The overlay is the second thing observed: it tells what is on screen and lets a test
 * close an ad as a player would. Headless ads end by themselves, while windowed ones wait to be
 * closed.
 */
#include "engine/platform/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/platform/LogCapture.h"

namespace engine {
namespace {

class LocalAdNetworkTest : public ::testing::Test {
protected:
    // The durations all differ, and the tests step to just before or exactly onto these limits, so
    // changing a value here means redoing the sums in the tests below.
    LocalAdNetworkTest() {
        settings_.loadLatency = 0.5;
        settings_.fillRate = 0.0;  // only the test units fill unless a test says otherwise
        settings_.interstitialDuration = 5.0;
        settings_.interstitialCloseDelay = 2.0;
        settings_.rewardedDuration = 15.0;
        settings_.appOpenDuration = 3.0;
        settings_.appOpenCloseDelay = 1.0;
    }

    LocalAdNetwork& Network(bool headless) {
        // A second call in the same test destroys the earlier network, which leaves the reference
        // returned before dangling.
        network_ = std::make_unique<LocalAdNetwork>(queue_, settings_, headless);
        return *network_;
    }

    // One frame `seconds` later on both clocks.
    void Advance(double seconds) {
        // Game and real time get the same value, so these tests cannot tell which of the two
        // clocks a countdown uses.
        now_ += seconds;
        queue_.RunPending(now_, now_);
    }

    // Records every event of `ad` as a word, in order.
    void Watch(FullScreenAd& ad) {
        // The handlers write to the fixture through `this`, so they must not run after the fixture
        // is gone. Watching two ads in one test mixes their words in a single list.
        ad.OnAdLoaded.Add([this] { events_.push_back("loaded"); });
        ad.OnAdFailedToLoad.Add([this](const AdError& e) { events_.push_back("failed to load: " + e.message); });
        ad.OnAdFailedToShow.Add([this](const AdError& e) { events_.push_back("failed to show: " + e.message); });
        ad.OnAdImpressionRecorded.Add([this] { events_.push_back("impression"); });
        ad.OnAdClosed.Add([this] { events_.push_back("closed"); });
    }
    void Watch(RewardedAd& ad) {
        // The cast selects the overload for the base class; without it the call would choose this
        // same function again and never end.
        Watch(static_cast<FullScreenAd&>(ad));
        ad.OnUserEarnedReward.Add([this](const AdReward& reward) { events_.push_back("reward " + reward.type); });
    }

    test::LogCapture log_;
    // Declared before the network, which is built with it, so it is destroyed after the network.
    MainThreadQueue queue_;
    AdNetworkSettings settings_;
    // Starts at zero for every test, because GoogleTest builds a new fixture object for each one.
    double now_ = 0.0;
    std::vector<std::string> events_;
    // Declared last: ads made by a test are released before the network.
    std::unique_ptr<LocalAdNetwork> network_;
};

using Events = std::vector<std::string>;

TEST_F(LocalAdNetworkTest, LoadsFillOrFailByUnitIdentifierAfterTheLatency) {
    struct Case {
        std::string unit;
        bool fills;
    };
    LocalAdNetwork& network = Network(true);
    // With a fill rate of 0 the ordinary unit name fails too, not just the empty one and \"0\".
    // The clock is not reset between cases: each takes 0.6 s, and its latency counts from its own
    // LoadAd.
    for (const Case& c : std::initializer_list<Case>{{LocalAdNetwork::kTestInterstitial, true},
                                                     {"", false},
                                                     {"0", false},
                                                     {"some-real-unit", false}}) {
        events_.clear();
        auto ad = network.CreateInterstitial(c.unit);
        Watch(*ad);
        ad->LoadAd(AdRequest{});
        // 0.4 s is short of the 0.5 s latency, and the next step brings the total to 0.6 s, past
        // it.
        Advance(0.4);
        EXPECT_TRUE(events_.empty()) << "'" << c.unit << "' answered before the latency";
        Advance(0.2);
        ASSERT_EQ(events_.size(), 1u) << c.unit;
        EXPECT_EQ(events_[0] == "loaded", c.fills) << c.unit << ": " << events_[0];
        EXPECT_EQ(ad->IsLoaded(), c.fills) << c.unit;
    }
    // The quoted identifier is part of the text searched for, so the failure of the empty unit
    // does not count here.
    EXPECT_EQ(log_.Count("invalid ad unit identifier '0'"), 1);
}

TEST_F(LocalAdNetworkTest, ShownInterstitialRaisesImpressionThenClosedAndIsUsedUp) {
    LocalAdNetwork& network = Network(true);
    auto ad = network.CreateInterstitial(LocalAdNetwork::kTestInterstitial);
    Watch(*ad);
    ad->LoadAd(AdRequest{});
    // Exactly the latency: work is due when the clock reaches its time, not only once it has
    // passed it.
    Advance(0.5);
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "an ad is shown only once";
    EXPECT_EQ(events_, (Events{"loaded"})) << "nothing is raised from inside Show";
    Advance(0.016);
    EXPECT_EQ(events_, (Events{"loaded", "impression"}));
    // The ad was shown at 0.5 and lasts 5 s, so it ends at 5.5. This step reaches 5.416, still on
    // screen; the next reaches 5.616.
    Advance(4.9);
    EXPECT_TRUE(network.Overlay().IsShowing());
    Advance(0.2);
    EXPECT_EQ(events_, (Events{"loaded", "impression", "closed"}));
    EXPECT_FALSE(network.Overlay().IsShowing());

    // The same object can be shown again only after another load, so this call ends in a failure
    // event, which again arrives with the next frame.
    ad->Show();
    Advance(0.016);
    EXPECT_EQ(events_.back(), "failed to show: the ad is not loaded");
}

TEST_F(LocalAdNetworkTest, RewardedAdWatchedToTheEndEarnsItsRewardBeforeClosing) {
    LocalAdNetwork& network = Network(true);
    auto ad = network.CreateRewardedAd(LocalAdNetwork::kTestRewarded);
    Watch(*ad);
    ad->LoadAd(AdRequest{});
    Advance(0.5);
    ad->Show();
    // Shown at 0.5 with 15 s to run, the ad ends at 15.5: the clock is at 15.4 here and at 15.6
    // after the next step, when the reward and the close arrive together in that order.
    Advance(14.9);
    EXPECT_EQ(events_, (Events{"loaded", "impression"}));
    Advance(0.2);
    EXPECT_EQ(events_, (Events{"loaded", "impression", "reward coins", "closed"}));
}

TEST_F(LocalAdNetworkTest, RewardedAdClosedEarlyEarnsNothing) {
    LocalAdNetwork& network = Network(true);
    auto ad = network.CreateRewardedAd(LocalAdNetwork::kTestRewarded);
    Watch(*ad);
    ad->LoadAd(AdRequest{});
    Advance(0.5);
    ad->Show();
    Advance(10.0);
    const auto shown = network.Overlay().FullScreen();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, AdKind::Rewarded);
    // 15 s of duration less the 10 s watched.
    EXPECT_DOUBLE_EQ(shown->remaining, 5.0);
    EXPECT_TRUE(network.Overlay().Close());
    // Moves the clock to 20.5, past the 15.5 at which the ad would have ended, so a countdown that
    // outlived the close would show up as a reward or a second close.
    Advance(10.0);
    EXPECT_EQ(events_, (Events{"loaded", "impression", "closed"}));
}

TEST_F(LocalAdNetworkTest, WindowedInterstitialOffersItsCloseControlAfterTheDelayAndWaitsForIt) {
    LocalAdNetwork& network = Network(false);
    auto ad = network.CreateInterstitial(LocalAdNetwork::kTestInterstitial);
    Watch(*ad);
    ad->LoadAd(AdRequest{});
    Advance(0.5);
    ad->Show();
    // One second into the ad, half of the 2 s close delay, so a request to close is refused and
    // the ad stays.
    Advance(1.0);
    EXPECT_FALSE(network.Overlay().FullScreen()->closeAvailable);
    EXPECT_FALSE(network.Overlay().Close());
    // Two seconds after Show the delay is exactly over and the control is offered.
    Advance(1.0);
    EXPECT_TRUE(network.Overlay().FullScreen()->closeAvailable);
    // Far beyond the 5 s duration, which would have ended a headless ad.
    Advance(60.0);
    EXPECT_TRUE(network.Overlay().IsShowing()) << "a window's ad stays until it is closed";
    EXPECT_TRUE(network.Overlay().Close());
    EXPECT_FALSE(network.Overlay().IsShowing());
    // The overlay is clear as soon as Close returns, but the events are compared only after one
    // more frame has delivered them.
    Advance(0.016);
    EXPECT_EQ(events_, (Events{"loaded", "impression", "closed"}));
}

TEST_F(LocalAdNetworkTest, WindowedRewardedAdEarnsWhenTheCountdownRunsOutAndClosesWhenTold) {
    LocalAdNetwork& network = Network(false);
    auto ad = network.CreateRewardedAd(LocalAdNetwork::kTestRewarded);
    Watch(*ad);
    ad->LoadAd(AdRequest{});
    Advance(0.5);
    ad->Show();
    // Reaches the end of the 15 s countdown exactly. The reward is given then, yet no close event
    // follows, because a windowed ad stays up until Close.
    Advance(15.0);
    EXPECT_EQ(events_, (Events{"loaded", "impression", "reward coins"}));
    EXPECT_TRUE(network.Overlay().FullScreen()->rewardEarned);
    EXPECT_TRUE(network.Overlay().Close());
    Advance(0.016);
    EXPECT_EQ(events_, (Events{"loaded", "impression", "reward coins", "closed"}));
}

TEST_F(LocalAdNetworkTest, ASecondFullScreenAdCannotShowOverTheFirst) {
    LocalAdNetwork& network = Network(true);
    auto first = network.CreateInterstitial(LocalAdNetwork::kTestInterstitial);
    auto second = network.CreateRewardedAd(LocalAdNetwork::kTestRewarded);
    // Only the second ad is watched, so the first one's load and impression do not appear in the
    // expected list.
    Watch(*second);
    first->LoadAd(AdRequest{});
    second->LoadAd(AdRequest{});
    Advance(0.5);
    first->Show();
    // Refused because the first ad took the screen in the line above, before any frame has run.
    // The refusal still reaches the handlers as an event in the next frame.
    second->Show();
    Advance(0.016);
    EXPECT_EQ(events_, (Events{"loaded", "failed to show: another ad is on screen"}));
    EXPECT_TRUE(second->IsLoaded()) << "a refused show does not use the ad up";
}

TEST_F(LocalAdNetworkTest, AReplacedAdStillDeliversItsEventsButADestroyedOneIsSilent) {
    LocalAdNetwork& network = Network(true);
    auto replaced = network.CreateInterstitial(LocalAdNetwork::kTestInterstitial);
    Watch(*replaced);
    replaced->LoadAd(AdRequest{});
    // Gives up the test's handle while the load is still waiting. The event can arrive only if the
    // pending work keeps the ad and its handlers alive.
    replaced.reset();
    Advance(0.5);
    EXPECT_EQ(events_, (Events{"loaded"}));

    events_.clear();
    auto destroyed = network.CreateInterstitial(LocalAdNetwork::kTestInterstitial);
    Watch(*destroyed);
    destroyed->LoadAd(AdRequest{});
    Advance(0.5);
    destroyed->Show();
    // Called before a frame has run since Show, so the impression is still to come. Destroy has to
    // silence it as well as the later close, and to clear the overlay at once.
    destroyed->Destroy();
    EXPECT_FALSE(network.Overlay().IsShowing());
    Advance(10.0);
    EXPECT_EQ(events_, (Events{"loaded"}));
}

TEST_F(LocalAdNetworkTest, AHandlerMayReplaceTheAdWhoseEventItHandles) {
    LocalAdNetwork& network = Network(true);
    // A shared pointer held outside the handler, so that the handler can put another ad in its
    // place.
    std::shared_ptr<InterstitialAd> current = network.CreateInterstitial("0");
    int failures = 0;
    current->OnAdFailedToLoad.Add([&](const AdError&) {
        ++failures;
        // This releases the test's handle to the ad whose handler is running. The handler goes on
        // to use its captures, so the failed ad must stay alive until it returns.
        current = network.CreateInterstitial(LocalAdNetwork::kTestInterstitial);
        current->OnAdLoaded.Add([&] { events_.push_back("fallback loaded"); });
        current->LoadAd(AdRequest{});
    });
    current->LoadAd(AdRequest{});
    // The first step delivers the failure at 0.5 and starts the fallback's load in the same frame.
    // That load has a latency of its own, due at 1.0, hence the second step.
    Advance(0.5);
    Advance(0.5);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(events_, (Events{"fallback loaded"}));
}

TEST_F(LocalAdNetworkTest, BannerAppearsAtTheBottomOnceLoadedAndShownAndReportsFailures) {
    LocalAdNetwork& network = Network(false);
    auto banner = network.CreateBannerView(LocalAdNetwork::kTestBanner, AdSize::Banner(), AdPosition::Bottom);
    // Show comes before the load has finished: the request is remembered, and the strip appears
    // once the ad is loaded, without a second call.
    banner->Show();
    banner->LoadAd(AdRequest{});
    EXPECT_FALSE(network.Overlay().VisibleBanner().has_value());
    Advance(0.5);
    const auto strip = network.Overlay().VisibleBanner();
    ASSERT_TRUE(strip.has_value());
    EXPECT_EQ(strip->unitId, LocalAdNetwork::kTestBanner);
    EXPECT_EQ(strip->position, AdPosition::Bottom);
    EXPECT_EQ(strip->size.height, 50);

    std::string failure;
    // This banner asks for the same position, so the check below also shows that a failed banner
    // does not push out the visible one.
    auto failing = network.CreateBannerView("0", AdSize::Banner(), AdPosition::Bottom);
    failing->OnAdFailedToLoad.Add([&](const AdError& error) { failure = error.message; });
    failing->LoadAd(AdRequest{});
    failing->Show();
    Advance(0.5);
    EXPECT_EQ(failure, "invalid ad unit identifier '0'");
    EXPECT_EQ(network.Overlay().VisibleBanner()->unitId, LocalAdNetwork::kTestBanner);

    // No frame is needed: the strip is gone when Destroy returns.
    banner->Destroy();
    EXPECT_FALSE(network.Overlay().VisibleBanner().has_value());
}

TEST_F(LocalAdNetworkTest, AppOpenLoadHandsOverALoadedAdOrTheErrorMessage) {
    LocalAdNetwork& network = Network(true);
    std::shared_ptr<AppOpenAd> ad;
    std::string error;
    // Both callbacks capture locals by reference and run inside the Advance below, so `ad` and
    // `error` must still be in scope then. A successful load leaves `error` alone, so its final
    // text comes from the second request.
    network.LoadAppOpenAd(LocalAdNetwork::kTestAppOpen, ScreenOrientation::Portrait, AdRequest{},
                          [&](std::shared_ptr<AppOpenAd> loaded, std::optional<AdError> e) {
                              ad = std::move(loaded);
                              if (e) error = e->message;
                          });
    network.LoadAppOpenAd("", ScreenOrientation::Portrait, AdRequest{},
                          [&](std::shared_ptr<AppOpenAd> loaded, std::optional<AdError> e) {
                              EXPECT_EQ(loaded, nullptr);
                              // A failed ASSERT leaves only this lambda; the test body would carry
                              // on after the callback.
                              ASSERT_TRUE(e.has_value());
                              error = e->message;
                          });
    Advance(0.5);
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(error, "invalid ad unit identifier ''");

    // Watched only after the load, so the list starts with the impression.
    Watch(*ad);
    ad->Show();
    EXPECT_EQ(network.Overlay().FullScreen()->kind, AdKind::AppOpen);
    // One step covers the whole 3 s duration, so the impression and the close come in a single
    // frame and must still keep their order.
    Advance(3.0);
    EXPECT_EQ(events_, (Events{"impression", "closed"}));
}

TEST_F(LocalAdNetworkTest, InitializeCompletesOnTheNextFrameAndTestUnitsAreTheConstants) {
    LocalAdNetwork& network = Network(true);
    bool ready = false;
    network.Initialize([&] { ready = true; });
    EXPECT_FALSE(ready);
    // A step of zero still runs the queue, which shows that completion waits for a frame and not
    // for any time to pass.
    Advance(0.0);
    EXPECT_TRUE(ready);
    const AdTestUnits units = network.TestUnits();
    EXPECT_EQ(units.application, LocalAdNetwork::kTestApplication);
    EXPECT_EQ(units.banner, LocalAdNetwork::kTestBanner);
    EXPECT_EQ(units.interstitial, LocalAdNetwork::kTestInterstitial);
    EXPECT_EQ(units.rewarded, LocalAdNetwork::kTestRewarded);
    EXPECT_EQ(units.appOpen, LocalAdNetwork::kTestAppOpen);
}

TEST_F(LocalAdNetworkTest, WorkLeftInTheQueueIsHarmlessOnceTheNetworkIsGone) {
    LocalAdNetwork& network = Network(true);
    bool ready = false;
    network.Initialize([&] { ready = true; });
    // Initialize has left its completion in the queue, which outlives the network here. Running it
    // must neither touch the destroyed network nor call the callback. The `network` reference is
    // dangling from here on.
    network_.reset();
    Advance(1.0);
    EXPECT_FALSE(ready);
}

}  // namespace
}  // namespace engine
