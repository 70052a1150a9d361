/*
 * Runs AdManager in a headless world against the local ad network and checks interstitial pacing,
 * fallback units, banner retries and reward actions. Most tests start from an AdsFixture built on
 * a generated remote configuration; its constructor has already run four seconds of game time, so
 * ads have loaded or failed before the first check. The tests then call the manager, step the
 * world and compare its state with what the platform's ad screen shows.
 */
#include "game/services/AdManager.h"

#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "RemoteConfigFile.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/LocalAdNetwork.h"
#include "game/services/RemoteData.h"

namespace {

using testing_support::GameWorld;

/// A world with remote data and the ad manager, run until remote data has arrived and
/// the first ads had time to load.
struct AdsFixture {
    // The configuration is written before the world is built from its path. Both listeners are
    // attached before any frame runs, so loads and failures within the four seconds are counted.
    // They capture this, so a fixture must stay where it was constructed.
    explicit AdsFixture(const std::string& config)
        : game(GameWorld::HeadlessSettings(testing_support::WriteRemoteConfig("ads", config))) {
        game.world.CreateNode("remote")->AddComponent<RemoteData>();
        ads = game.world.CreateNode("ads")->AddComponent<AdManager>();
        ads->OnRewardAdsLoad.Add([this] { ++rewardedLoads; });
        ads->OnRewardAdsFail.Add([this] { ++rewardedFailures; });
        game.Run(4.0);
    }
    bool Showing() { return game.platform.AdScreen().IsShowing(); }

    GameWorld game;
    AdManager* ads = nullptr;
    int rewardedLoads = 0;
    int rewardedFailures = 0;
};

TEST(AdManager, EveryThirdOpportunityAfterTheFirstShowsAnInterstitial) {
    AdsFixture fixture(testing_support::TestUnitsConfig({}, 3));
    ASSERT_EQ(fixture.ads->IntCounter, 3);
    ASSERT_TRUE(fixture.ads->interstitial && fixture.ads->interstitial->IsLoaded());
    std::vector<int> shownAt;
    for (int call = 1; call <= 7; ++call) {
        // With a pacing of 3, calls 1 to 3 pass without an ad and call 4 shows one; calls 5 and 6
        // pass and call 7 shows the next.
        fixture.ads->ShowCounterWiseInterstitial();
        fixture.game.world.Step(1.0 / 60.0);
        if (fixture.Showing()) shownAt.push_back(call);
        // Let a shown interstitial close and the next one load before the next call.
        if (fixture.Showing()) fixture.game.Run(6.0);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{4, 7}));
}

TEST(AdManager, PacingOfZeroNeverShowsAnInterstitial) {
    AdsFixture fixture(testing_support::TestUnitsConfig({}, 0));
    for (int call = 1; call <= 10; ++call) {
        fixture.ads->ShowCounterWiseInterstitial();
        fixture.game.world.Step(1.0 / 60.0);
        // Checked after each call, since an ad that opened and closed again would escape a single
        // check at the end.
        EXPECT_FALSE(fixture.Showing()) << call;
    }
    // Opportunities are still counted while pacing is off.
    EXPECT_EQ(fixture.ads->CounterInterstitial, 10);
}

TEST(AdManager, FailedRewardedAndBannerLoadsFallBackToTheSecondaryUnits) {
    // The overrides follow the defaults in the JSON text, so the later "0" replaces the primary
    // unit while the "Rewarded" and "Banner" keys keep working units to fall back on.
    AdsFixture fixture(testing_support::TestUnitsConfig("\"AD_Rewarded\":\"0\",\"AD_Banner\":\"0\","));
    ASSERT_TRUE(fixture.ads->rewardedAd);
    EXPECT_EQ(fixture.ads->rewardedAd->UnitId(), engine::LocalAdNetwork::kTestRewarded);
    EXPECT_TRUE(fixture.ads->isVideoAdLoaded());
    // One failure from the primary unit, then one load from the secondary.
    EXPECT_EQ(fixture.rewardedFailures, 1);
    EXPECT_EQ(fixture.rewardedLoads, 1);
    fixture.game.Run(1.0);  // the banner retries after a second, then loads
    ASSERT_TRUE(fixture.ads->bannerView);
    EXPECT_EQ(fixture.ads->bannerView->UnitId(), engine::LocalAdNetwork::kTestBanner);
    const auto banner = fixture.game.platform.AdScreen().VisibleBanner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->unitId, engine::LocalAdNetwork::kTestBanner);
}

TEST(AdManager, BannerRetriesBackOffUpToAboutAMinute) {
    // The delay doubles from 1 s, so attempt 5 waits 2^4 = 16 s, while attempt 40 is held at 64 s.
    EXPECT_EQ(AdManager::BannerRetryDelay(1), 1.0);
    EXPECT_EQ(AdManager::BannerRetryDelay(2), 2.0);
    EXPECT_EQ(AdManager::BannerRetryDelay(5), 16.0);
    EXPECT_EQ(AdManager::BannerRetryDelay(40), 64.0);
}

TEST(AdManager, AnIdentifierThatNeverFillsRetriesAtAPacedRate) {
    AdsFixture fixture(testing_support::TestUnitsConfig("\"AD_Banner\":\"0\",\"Banner\":\"0\","));
    int views = 0;
    const engine::BannerView* last = nullptr;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        fixture.game.world.Step(1.0 / 60.0);
        // A new view is recognised by its changed pointer; one that exists at the first frame
        // counts too.
        if (fixture.ads->bannerView.get() != last) {
            last = fixture.ads->bannerView.get();
            ++views;
        }
    }
    // One minute: retries after 1, 2, 4, 8, 16 and 32 s at most, not one per frame.
    EXPECT_LE(views, 7);
    // The lower bound catches a manager that gives up: 1 + 2 + 4 + 8 + 16 is 31 s, well inside the
    // minute.
    EXPECT_GE(views, 4);
}

TEST(AdManager, ARewardActionWaitsForAnAdAndSkipsAnOwnerThatDied) {
    AdsFixture fixture(testing_support::TestUnitsConfig());
    int plain = 0;
    fixture.ads->ShowVideo([&] { ++plain; });
    fixture.game.Run(16.0);  // the rewarded countdown is 15 s of game time
    EXPECT_EQ(plain, 1);

    fixture.game.Run(6.0);  // the next rewarded ad loads
    engine::Node* spot = fixture.game.world.CreateNode("spot");
    struct Owner : engine::Component {};
    auto* owner = spot->AddComponent<Owner>();
    int owned = 0;
    fixture.ads->ShowVideo(*owner, [&] { ++owned; });
    // The owner dies before another frame runs, while its action is still pending.
    fixture.game.world.DestroyImmediate(spot);
    fixture.game.Run(16.0);
    EXPECT_EQ(owned, 0);
    // The second ad must not run the first action again.
    EXPECT_EQ(plain, 1);
}

}  // namespace
