/*
 * Tests the screens manager together with the sound, vibration, advertising and reward meter
 * components it works with. ScreensFixture builds the groups and buttons; a test adds the other
 * components it needs, steps the world so they start, then presses buttons or calls handlers.
 * Results are read from the stored preferences, the money total and the recording audio and
 * haptics back ends. Wiring and stored settings must be in place before the first step, which the
 * fixture leaves to the test.
 */
#include "game/ui/UIManager.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "../services/RemoteConfigFile.h"
#include "UiFixture.h"
#include "engine/core/Rotation.h"
#include "engine/scene/Template.h"
#include "engine/platform/RecordingAudioSystem.h"
#include "engine/platform/RecordingHaptics.h"
#include "game/core/GameManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/services/RemoteData.h"
#include "game/services/SoundClips.h"
#include "game/ui/RewardMeter.h"

namespace {

using testing_support::GameWorld;
using testing_support::UiFixture;

/// The screens manager with the groups and buttons these tests press, made in code.
struct ScreensFixture : UiFixture {
    UIManager* ui = nullptr;
    engine::Node* unlockedLook = nullptr;
    engine::Node* lockedLook = nullptr;

    explicit ScreensFixture(int total = 0) {
        // Stored before the manager is created, so the manager finds this total whenever it first
        // reads the store.
        game.prefs->SetInt("TotalMoney", total);
        ui = game.world.CreateNode("ui", canvas)->AddComponent<UIManager>();
        ui->MoneyTxts.push_back(Label("money"));
        ui->LevelSelectionScreen = Group("levels");
        ui->StartScreen = Group("start");
        ui->GamePlayScreen = Group("gameplay");
        ui->SettingScreen = Group("settings");
        ui->MeterScreen = Group("meter");
        ui->Lvl2Select = MakeButton("lvl2", ui->LevelSelectionScreen->GetNode());
        // Neither look is assigned to a manager field, so the manager can reach them only through
        // the button. Keep their parent, names and order.
        unlockedLook = game.world.CreateNode("unlocked", ui->Lvl2Select->GetNode());
        lockedLook = game.world.CreateNode("locked", ui->Lvl2Select->GetNode());
        ui->MusicBTN = MakeButton("music", ui->SettingScreen->GetNode());
        ui->VibBTN = MakeButton("vibrate", ui->SettingScreen->GetNode());
        ui->ToggleON = "toggle-on";
        ui->ToggleOFF = "toggle-off";
    }

    // Opens a group without a fade and runs one frame, after which the buttons inside it can be
    // pressed.
    void Open(engine::ScreenGroup* group) {
        group->Show(0.0f);
        game.world.Step(1.0 / 60.0);
    }
};

TEST(UIManager, LevelTwoUnlocksForTenThousandOnceTheTotalReachesTenThreeHundred) {
    struct Case {
        int total;
        bool pressable;
    };
    // The two totals sit on either side of the limit. The price is 10000, so unlocking at exactly
    // 10300 leaves 300.
    for (auto [total, pressable] : {Case{10299, false}, Case{10300, true}}) {
        ScreensFixture fixture(total);
        fixture.game.world.Step(1.0 / 60.0);
        // Brings the level button up to date with the total; the locked look stays on in both
        // cases because having enough money does not buy the level.
        fixture.ui->OnLoadingScreenEnable();
        EXPECT_EQ(fixture.ui->Lvl2Select->Interactable(), pressable) << total;
        EXPECT_TRUE(fixture.lockedLook->ActiveSelf());
        EXPECT_FALSE(fixture.unlockedLook->ActiveSelf());
        if (!pressable) continue;
        fixture.Open(fixture.ui->LevelSelectionScreen.Get());
        ASSERT_TRUE(fixture.ui->Lvl2Select->Press());
        EXPECT_EQ(fixture.ui->TotalMoney(), 300);
        EXPECT_EQ(fixture.ui->MoneyTxts[0]->text, "300");
        EXPECT_EQ(fixture.game.prefs->GetInt("Lvl2Select", 0), 1);
        EXPECT_TRUE(fixture.ui->Lvl2Unlock);
        // The remaining 300 is far below the limit, so the button now stays usable because of the
        // stored unlock, not the total.
        EXPECT_TRUE(fixture.ui->Lvl2Select->Interactable());
        EXPECT_FALSE(fixture.lockedLook->ActiveSelf());
        EXPECT_TRUE(fixture.unlockedLook->ActiveSelf());
    }
}

TEST(UIManager, SettingsTogglesReadTheStoreAndPersistTheirChange) {
    ScreensFixture fixture;
    // Written after the manager exists but before the first step, which is when the switches are
    // read. Vibrate has no stored value and therefore shows its default, on.
    fixture.game.prefs->SetInt("Sound", 0);
    auto* audio = fixture.game.world.CreateNode("audio")->AddComponent<AudioManager>();
    fixture.game.world.Step(1.0 / 60.0);
    EXPECT_FALSE(fixture.ui->Sound);
    EXPECT_TRUE(fixture.ui->Vibrate);
    EXPECT_EQ(fixture.ui->MusicBTN->TargetImage()->picture, "toggle-off");
    auto& recorded = dynamic_cast<engine::RecordingAudioSystem&>(fixture.game.platform.Audio());
    // This attempt must leave no entry, otherwise the count of one after the switch is turned on
    // would prove nothing.
    audio->Play(SoundName::PUT);
    EXPECT_TRUE(recorded.Entries().empty());  // sound is off

    fixture.Open(fixture.ui->SettingScreen.Get());
    ASSERT_TRUE(fixture.ui->MusicBTN->Press());
    EXPECT_TRUE(fixture.ui->Sound);
    EXPECT_EQ(fixture.game.prefs->GetInt("Sound", -1), 1);
    EXPECT_EQ(fixture.ui->MusicBTN->TargetImage()->picture, "toggle-on");
    ASSERT_EQ(recorded.Entries().size(), 1u);  // the EARNING sample

    auto& haptics = dynamic_cast<engine::RecordingHaptics&>(fixture.game.platform.Haptic());
    ASSERT_TRUE(fixture.ui->VibBTN->Press());  // vibration off: no impulse
    EXPECT_EQ(fixture.game.prefs->GetInt("Vibrate", -1), 0);
    EXPECT_TRUE(haptics.Impulses().empty());
    ASSERT_TRUE(fixture.ui->VibBTN->Press());  // back on: one impulse as a sample
    EXPECT_EQ(haptics.Impulses().size(), 1u);
}

TEST(UIManager, TheMusicLoopsWhileSoundIsOnAndDipsUnderEveryEffect) {
    ScreensFixture fixture;
    auto* audio = fixture.game.world.CreateNode("audio")->AddComponent<AudioManager>();
    // Set before the first step so that the music starts there. Tests that leave it unset can
    // count effects without a music entry among them.
    audio->music = "Music";
    fixture.game.world.Step(1.0 / 60.0);
    auto& recorded = dynamic_cast<engine::RecordingAudioSystem&>(fixture.game.platform.Audio());
    const engine::AudioChannel* music = audio->MusicChannel();
    ASSERT_NE(music, nullptr);
    // A looping clip is recorded once when it starts, so a second entry here would mean that it
    // was started again.
    ASSERT_EQ(recorded.Entries().size(), 1u);
    EXPECT_EQ(recorded.Entries()[0].clip, "music");
    EXPECT_TRUE(recorded.Entries()[0].loop);
    EXPECT_GT(music->Clip()->Duration(), 10.0);
    EXPECT_FLOAT_EQ(music->Volume(), audio->MusicVolume);

    audio->Play(SoundName::PUT);
    // Twelve frames of 1/60 s are 0.2 s, enough for the volume to come down to the ducked level.
    for (int i = 0; i < 12; ++i) fixture.game.world.Step(1.0 / 60.0);
    EXPECT_NEAR(music->Volume(), audio->DuckedVolume, 1e-4f) << "ducked a fifth of a second after the effect";
    // Another two seconds cover the rest of the effect and the return to full volume.
    for (int i = 0; i < 120; ++i) fixture.game.world.Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(music->Volume(), audio->MusicVolume) << "back up once the effects are over";

    fixture.Open(fixture.ui->SettingScreen.Get());
    ASSERT_TRUE(fixture.ui->MusicBTN->Press());  // sound off
    fixture.game.world.Step(1.0 / 60.0);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(recorded.Entries().back().action, engine::RecordingAudioSystem::Entry::Action::Stop);
    // The Stop is already recorded, so an unchanged count over the next ten frames shows that the
    // music is neither restarted nor stopped again.
    const std::size_t entries = recorded.Entries().size();
    for (int i = 0; i < 10; ++i) fixture.game.world.Step(1.0 / 60.0);
    EXPECT_EQ(recorded.Entries().size(), entries) << "nothing plays while the switch is off";
}

// A launch makes the music on a thread (PrepareSoundClips), once per process: so this case
// runs in a child process of its own and reports by its exit code.
int MusicMadeOnAThreadStartsOnTheFrameItIsReady() {
    // Must come before the audio manager is created: without this call the clip is there after the
    // first step, as the previous test expects, and the waiting path would not be reached.
    PrepareSoundClips();
    ScreensFixture fixture;
    auto* audio = fixture.game.world.CreateNode("audio")->AddComponent<AudioManager>();
    audio->music = "Music";
    auto& recorded = dynamic_cast<engine::RecordingAudioSystem&>(fixture.game.platform.Audio());
    int framesWithout = 0;
    // Steps first and checks afterwards, so the body runs once for each frame that ended without a
    // clip, and the loop ends on the frame that got one.
    for (fixture.game.world.Step(1.0 / 60.0); !audio->MusicChannel()->Clip(); fixture.game.world.Step(1.0 / 60.0)) {
        if (!recorded.Entries().empty()) return 1;  // something played before the music was there
        if (++framesWithout > 120000) return 2;     // two minutes: the music never came
        // Step advances simulated time only; the sleep gives the music thread real time to work
        // in.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (framesWithout == 0) return 3;  // the first frame waited for the music
    // One more frame, so that music started afresh on every frame would show up as a second entry.
    fixture.game.world.Step(1.0 / 60.0);
    const auto& entries = recorded.Entries();
    if (entries.size() != 1 || entries[0].clip != "music" || !entries[0].loop) return 4;
    return 0;
}

TEST(UIManager, MusicMadeOnAThreadStartsOnTheFrameItIsReadyWithoutHoldingUpTheFramesBefore) {
    // In this style the child runs the test program again from the start instead of continuing a
    // fork, so clips made by earlier tests do not exist in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The result becomes the exit code, so a failure report shows which of the numbered checks
    // stopped the run.
    EXPECT_EXIT(std::exit(MusicMadeOnAThreadStartsOnTheFrameItIsReady()), ::testing::ExitedWithCode(0), "");
}

TEST(UIManager, SoundOffStillVibratesAndARestartedSoundDoesNotLayer) {
    ScreensFixture fixture;
    auto* audio = fixture.game.world.CreateNode("audio")->AddComponent<AudioManager>();
    fixture.game.world.Step(1.0 / 60.0);
    auto& recorded = dynamic_cast<engine::RecordingAudioSystem&>(fixture.game.platform.Audio());
    auto& haptics = dynamic_cast<engine::RecordingHaptics&>(fixture.game.platform.Haptic());
    audio->Play(SoundName::EARNING);
    audio->Play(SoundName::EARNING);
    ASSERT_EQ(recorded.Entries().size(), 2u);
    // Both plays use one channel and the second is marked as a restart; two channels would let the
    // same sound overlap itself.
    EXPECT_EQ(recorded.Entries()[0].channel, recorded.Entries()[1].channel);
    EXPECT_TRUE(recorded.Entries()[1].restarted);
    // Changes the field directly, without the button, so no sample sound or stored value gets in
    // the way of the counts.
    fixture.ui->Sound = false;
    audio->PlayAndVibrate(SoundName::REWARD);
    EXPECT_EQ(recorded.Entries().size(), 2u);
    EXPECT_EQ(haptics.Impulses().size(), 1u);
    // A second manager from a later scene removes itself.
    engine::Handle<AudioManager> second(fixture.game.world.CreateNode("audio2")->AddComponent<AudioManager>());
    // The newcomer is gone as soon as AddComponent returns, without a step. The handle is what
    // makes this testable, since a raw pointer would dangle.
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioManager::Instance.Get(), audio);
}

TEST(UIManager, TapToPlayStartsTheGameOrReturnsToLevelsWithoutOne) {
    ScreensFixture fixture;
    fixture.game.world.Step(1.0 / 60.0);
    fixture.ui->OnClickTapToPlay();  // the home scene: no game manager
    EXPECT_TRUE(fixture.ui->LevelSelectionScreen->Interactable());
    EXPECT_FALSE(fixture.ui->GamePlayScreen->Interactable());

    // Created after the UI manager has started, and the next tap still finds it without another
    // step.
    auto* game = fixture.game.world.CreateNode("game")->AddComponent<GameManager>();
    int started = 0;
    game->OnGameStart.Add([&] { ++started; });
    fixture.ui->OnClickTapToPlay();
    EXPECT_EQ(game->GameState, GAME_STATE::Start);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(fixture.ui->GamePlayScreen->Interactable());
    EXPECT_FALSE(fixture.ui->StartScreen->Interactable());
}

// Follows one reward from the press to the total: the meter samples the needle, the screen closes,
// the rewarded ad runs, the notes fly to the money label, and then the total grows.
TEST(UIManager, MeterRewardArrivesAfterTheRewardedAdAndTheFlyIn) {
    ScreensFixture fixture;
    // Ads need remote data: the local network's test units from the bundled document.
    fixture.game.world.CreateNode("remote")->AddComponent<RemoteData>();
    fixture.game.world.CreateNode("ads")->AddComponent<AdManager>();
    engine::Node* needle = fixture.game.world.CreateNode("needle", fixture.ui->MeterScreen->GetNode());
    auto* meter = fixture.ui->MeterScreen->GetNode()->AddComponent<RewardMeter>();
    meter->Sui = needle;
    fixture.ui->rewardMeter = meter;
    fixture.ui->RewardXBTN = fixture.MakeButton("claim", fixture.ui->MeterScreen->GetNode());
    // The manager and the meter share one button, so both fields have to name the same object.
    meter->RewardBTN = fixture.ui->RewardXBTN.Get();

    engine::Node* spawnerNode = fixture.game.world.CreateNode("flyin", fixture.canvas);
    spawnerNode->AddComponent<engine::UiRect>();
    auto* spawner = spawnerNode->AddComponent<MoneySpawner>();
    spawner->targetPoint = fixture.ui->MoneyTxts[0]->GetNode();
    // The fly-in needs something to create for each note; a bare node is enough because no picture
    // is checked.
    spawner->MoneyPrefab = std::make_shared<engine::FunctionTemplate>(
        "note", [](engine::World& world, engine::Node* parent) { return world.CreateNode("note", parent); });
    fixture.ui->moneySpawner = spawner;
    fixture.game.Run(5.0);  // remote data, then the first rewarded ad loads

    fixture.Open(fixture.ui->MeterScreen.Get());
    // No frame runs between this line and the press, so nothing can swing the needle away from -20
    // before it is sampled.
    needle->SetRotation(engine::EulerToRotation({0, 0, -20}));  // sampled at the press: 300
    ASSERT_TRUE(fixture.ui->RewardXBTN->Press());
    EXPECT_FALSE(fixture.ui->MeterScreen->Interactable());  // closed at once
    fixture.game.Run(15.5);  // the rewarded countdown
    EXPECT_EQ(fixture.ui->TotalMoney(), 0);  // the fly-in comes first
    // Time for the notes to arrive. The two checks around it show that the money is added by the
    // fly-in and not when the ad ends.
    fixture.game.Run(3.0);
    EXPECT_EQ(fixture.ui->TotalMoney(), 300);
}

TEST(RewardMeter, RewardFollowsTheSampledAngle) {
    struct Case {
        float degrees;
        int reward;
    };
    GameWorld game;
    engine::Node* needle = game.world.CreateNode("needle");
    auto* meter = game.world.CreateNode("meter")->AddComponent<RewardMeter>();
    meter->Sui = needle;
    EXPECT_EQ(meter->ReceivedReward(), 500);  // no sample yet
    // The sign does not matter: below 10 degrees pays 500, from 10 to below 30 pays 300, and from
    // 30 pays 100. The limits 10 and 30 themselves belong to the smaller reward.
    for (auto [degrees, reward] : {Case{0, 500}, Case{9.9f, 500}, Case{-9.9f, 500}, Case{10, 300}, Case{-10, 300},
                                   Case{29.9f, 300}, Case{-29.9f, 300}, Case{30, 100}, Case{-30, 100}, Case{-20, 300}}) {
        needle->SetRotation(engine::EulerToRotation({0, 0, degrees}));
        // Takes the sample that ReceivedReward uses; turning the needle alone does not change the
        // reward.
        meter->OnClickReward();
        EXPECT_EQ(meter->ReceivedReward(), reward) << degrees;
    }
    needle->SetRotation(engine::EulerToRotation({0, 0, -20}));
    meter->OnClickReward();
    // The sample is kept as a size without sign, so -20 is stored as 20 and not as 340.
    EXPECT_NEAR(meter->SuiAngle, 20.0f, 1e-3f);
}

TEST(RewardMeter, SwingsWithTheGameClockUntilTurnedOff) {
    GameWorld game;
    engine::Node* needle = game.world.CreateNode("needle");
    auto* meter = game.world.CreateNode("meter")->AddComponent<RewardMeter>();
    meter->Sui = needle;
    meter->AnglesMovement = 40.0f;
    meter->speed = 2.0f;
    game.world.Step(1.0 / 60.0);
    meter->TurnOnMovement();
    game.Run(0.5);
    // The swing is amplitude times the sine of game time times speed. It follows the world's
    // clock, not the time since TurnOnMovement.
    const float expected = 40.0f * std::sin(static_cast<float>(game.world.GetTime().gameTime) * 2.0f);
    float z = engine::RotationToEuler(needle->Rotation()).z;
    // Euler angles may come back as 0 to 360, so a needle at -30 can read 330; this folds it to
    // -30 before comparing.
    if (z > 180.0f) z -= 360.0f;
    // The fastest swing is 40 * 2 = 80 degrees a second, or about 1.3 degrees a frame, which fits
    // inside the tolerance of 2.
    EXPECT_NEAR(z, expected, 2.0f);  // within a frame's swing
    meter->TurnOffMovement();
    const glm::quat still = needle->Rotation();
    game.Run(0.5);
    // Exact equality holds because a stopped meter leaves the rotation untouched.
    EXPECT_EQ(needle->Rotation(), still);
}

}  // namespace
