/*
 * Checks that the services object builds the backends its settings name and connects them to one
 * shared queue. Backends are told apart by their name or by a dynamic_cast to the concrete type.
 * The later cases run frames through the queue and watch the effect in haptics and ads, which
 * shows that these take their time from it. The last case destroys everything while ad work is
 * still waiting.
 */
#include "engine/platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/NoHaptics.h"
#include "engine/platform/RecordingAudioSystem.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/RecordingLinkOpener.h"
#include "engine/platform/SystemLinkOpener.h"
#include "tests/engine/platform/LogCapture.h"

namespace engine {
namespace {

TEST(PlatformServices, TheDefaultsRunHeadlessOnRecordingBackendsAndTheEmbeddedServices) {
    PlatformServices services{PlatformSettings{}};
    EXPECT_STREQ(services.Audio().Name(), "recording");
    EXPECT_NE(dynamic_cast<RecordingHaptics*>(&services.Haptic()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingLinkOpener*>(&services.Links()), nullptr);
    EXPECT_NE(dynamic_cast<LocalAdNetwork*>(&services.Ads()), nullptr);
    EXPECT_EQ(services.Settings().remoteConfig.url, "file://assets/remote_config.json");
}

TEST(PlatformServices, SettingsChooseTheDesktopBackends) {
    // Keeps whatever the construction logs off standard error; nothing is read from it here.
    test::LogCapture log;
    PlatformSettings settings;
    settings.haptics = HapticsBackend::None;
    settings.links = LinkBackend::System;
    PlatformServices services(settings);
    EXPECT_NE(dynamic_cast<NoHaptics*>(&services.Haptic()), nullptr);
    EXPECT_NE(dynamic_cast<SystemLinkOpener*>(&services.Links()), nullptr);
}

TEST(PlatformServices, ASoundDeviceOpenedBeforehandIsTakenAndItsFailureFallsBackSayingWhy) {
    // The device made below is built on this queue, so it is declared first and outlives it.
    MainThreadQueue elsewhere;
    PlatformSettings settings;
    settings.audio = AudioBackend::Device;
    OpenedAudio opened;
    opened.device = std::make_unique<RecordingAudioSystem>(elsewhere);
    // Taken before the move empties `opened`, so the address can be compared afterwards.
    const AudioSystem* device = opened.device.get();
    // The services are a temporary that ends with this statement. Only the addresses are compared,
    // which shows that the given device itself is used and not a replacement.
    EXPECT_EQ(&PlatformServices(settings, std::move(opened)).Audio(), device);

    test::LogCapture log;
    OpenedAudio failed;
    failed.why = "no sound card in this test";
    PlatformServices services(settings, std::move(failed));
    EXPECT_STREQ(services.Audio().Name(), "recording");
    // Compares the whole log, so the fallback has to give its reason in exactly one line.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"info: audio: no sound card in this test; sounds are recorded instead of played"});
}

TEST(PlatformServices, HapticImpulsesAreRecordedWithTheFrameTime) {
    PlatformServices services{PlatformSettings{}};
    services.Queue().RunPending(1.0, 2.5);
    services.Haptic().LightImpact();
    services.Queue().RunPending(1.1, 2.6);
    services.Haptic().LightImpact();
    const auto& impulses = dynamic_cast<RecordingHaptics&>(services.Haptic()).Impulses();
    // The recorded values are the real times of the two frames, not the game times 1.0 and 1.1.
    EXPECT_EQ(impulses, (std::vector<double>{2.5, 2.6}));
}

TEST(PlatformServices, AHeadlessRewardedAdFromTheServicesRunsToItsRewardInGameTime) {
    PlatformSettings settings;
    settings.ads.rewardedDuration = 3.0;
    PlatformServices services(settings);
    auto ad = services.Ads().CreateRewardedAd(services.Ads().TestUnits().rewarded);
    int rewards = 0;
    ad->OnUserEarnedReward.Add([&](const AdReward&) { ++rewards; });
    ad->LoadAd(AdRequest{});
    // The load has to be finished at game time 1.0 under the default latency. The ad is then shown
    // at 1.0 with 3 s to run, so the reward is due at 4.0.
    services.Queue().RunPending(1.0, 1.0);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_EQ(services.AdScreen().FullScreen()->kind, AdKind::Rewarded);
    // Real time jumps to 100 while game time stops 0.1 s short of the end.
    services.Queue().RunPending(3.9, 100.0);
    EXPECT_EQ(rewards, 0) << "real time does not run the countdown";
    services.Queue().RunPending(4.0, 100.0);
    EXPECT_EQ(rewards, 1);
}

TEST(PlatformServices, TearingDownWhileAdsStillLoadOrShowIsSafe) {
    auto services = std::make_unique<PlatformServices>(PlatformSettings{});
    // Refers into the services, so it must not be used after the reset at the end.
    AdNetwork& ads = services->Ads();
    auto shown = ads.CreateRewardedAd(ads.TestUnits().rewarded);
    shown->LoadAd(AdRequest{});
    services->Queue().RunPending(1.0, 1.0);
    shown->Show();
    shown.reset();
    // The returned handles are temporaries, so both ads lose their only outside owner while their
    // loads are still pending.
    ads.CreateBannerView(ads.TestUnits().banner, AdSize::Banner(), AdPosition::Bottom)->LoadAd(AdRequest{});
    ads.CreateInterstitial(ads.TestUnits().interstitial)->LoadAd(AdRequest{});
    // Only the queue and the overlay hold these ads now; they go with the services.
    services.reset();
}

}  // namespace
}  // namespace engine
