/*
 * Plays whole headless games through PlayHeadless and checks what the result says about them: the
 * books, the scene, the log, the failure reason and whether progress was kept. Each test takes its
 * settings from one helper, changes what it needs and reads the report only after the run is known
 * to have succeeded. The profile sits in a temporary folder or on a small disk, and where a test
 * needs an earlier state it writes that into the store before the run starts.
 */
#include "app/headless/HeadlessRun.h"

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/play/AssetFolder.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "game/economy/PositionKey.h"
#include "game/economy/SpaceController.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::TempFolder;

// The registry is a member, so it outlives each PlayHeadless call that takes it, and a test that
// plays several runs uses the same registrations for all of them.
class HeadlessRunTest : public ::testing::Test {
protected:
    HeadlessRunTest() { RegisterGameComponents(registry); }

    // A template because the profile may lie in a TempFolder or on a SmallDisk; the folder type
    // only has to offer the / operator. The caller must keep the folder alive until the run is
    // over.
    template <typename Folder>
    HeadlessSettings LevelOne(const Folder& profile, double seconds) const {
        HeadlessSettings settings;
        settings.assetsFolder = FindAssetFolder("");
        settings.prefsPath = profile / "prefs.sqlite3";
        // A fixed seed makes a failure repeatable; a test that wants another game overwrites it
        // afterwards.
        settings.seed = 7;
        settings.level = 1;
        settings.autoplay = true;
        settings.seconds = seconds;
        return settings;
    }

    engine::ComponentRegistry registry;
};

// Ten minutes of autoplay from a fresh profile, then the same run replayed from its
// recording and played again from another fresh profile with the same seed.
TEST_F(HeadlessRunTest, AutoplayServesBuysKeepsTheBooksAndReplaysToTheSameReport) {
    TempFolder profile;
    HeadlessSettings settings = LevelOne(profile, 600.0);
    InputRecording recording;
    // The run writes through this pointer, so the recording has to outlive it. The same object is
    // then the source of the replay below.
    settings.record = &recording;
    const HeadlessResult played = PlayHeadless(settings, registry);
    ASSERT_TRUE(played.ok) << played.failure;
    const RunReport& report = played.report;

    // 600 s at 60 frames a second give 36000 frames.
    EXPECT_EQ(report.frames, 36000u);
    EXPECT_GT(report.totals.customersServed, 0);
    EXPECT_GE(report.totals.pizzasEaten, 3 * report.totals.customersServed) << "a customer eats 3 to 9 pizzas";
    // These are bounds and not equalities, because the run can stop with pizzas still on their
    // way: eaten <= served <= baked.
    EXPECT_GE(report.totals.pizzasServed, report.totals.pizzasEaten);
    EXPECT_GE(report.totals.pizzasBaked, report.totals.pizzasServed);
    ASSERT_FALSE(report.totals.unlocks.empty()) << "no spot bought in ten minutes";
    EXPECT_LT(report.totals.unlocks.front().gameSeconds, 600.0);
    // Holds to the unit: money at the start plus earnings minus spending must be the money at the
    // end.
    EXPECT_EQ(report.startTotal + report.totals.moneyEarned - report.totals.moneySpent, report.finalTotal);
    EXPECT_GE(report.finalTotal, 0);
    EXPECT_EQ(report.logErrors, 0);
    // The bundled pacing: a player's first ten minutes see a handful of interstitials.
    EXPECT_GT(report.totals.interstitialAdsShown, 0);
    EXPECT_LE(report.totals.interstitialAdsShown, 6);
    EXPECT_TRUE(played.progressSaved);
    EXPECT_FALSE(recording.input.empty());

    // Only the assets and the recording are set here. Seed, level, starting profile and length
    // have to come out of the recording, or the reports compared below would differ.
    HeadlessSettings replay;
    replay.assetsFolder = settings.assetsFolder;
    replay.replay = &recording;
    const HeadlessResult replayed = PlayHeadless(replay, registry);
    ASSERT_TRUE(replayed.ok) << replayed.failure;
    EXPECT_EQ(replayed.report.ToJson(false), report.ToJson(false));

    // The first run saved its progress in its own folder, so a repeat from there would start with
    // another profile; a new folder gives the same fresh start.
    TempFolder another;
    HeadlessSettings again = LevelOne(another, 600.0);
    const HeadlessResult second = PlayHeadless(again, registry);
    ASSERT_TRUE(second.ok) << second.failure;
    EXPECT_EQ(second.report.ToJson(false), report.ToJson(false));
}

TEST_F(HeadlessRunTest, TheAutoplayThatLeavesTheLevelToStartItAgainComesBackToPlay) {
    // An earlier run bought the waiters' office and paid for 24 waiters: they come 3 s
    // apart, and an autoplay short of waiters for 10 s starts the level again.
    TempFolder profile;
    {
        // The inner block ends the store's life before the run opens the same file.
        const auto store = engine::PreferenceStore::OpenFile(profile / "prefs.sqlite3");
        store->SetString(PositionKey({5.3f, 0.0f, 5.5f}), SpaceController::UnlockValue);
        store->SetInt("WCountLevel1", 12);
    }
    const HeadlessResult result = PlayHeadless(LevelOne(profile, 120.0), registry);
    ASSERT_TRUE(result.ok) << result.failure;
    // Checked together with the customers served: the run must end inside the level, not on the
    // way to it.
    EXPECT_EQ(result.report.scene, "Level 1") << "back in play after the trip home";
    EXPECT_GT(result.report.totals.customersServed, 0);
}

TEST_F(HeadlessRunTest, TheDefaultLogTellsWhatHappensWithoutLoadProgressNumbersOrAdChatter) {
    std::vector<std::string> lines;
    const int listener = engine::Log::AddListener([&](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    TempFolder profile;
    const HeadlessResult result = PlayHeadless(LevelOne(profile, 90.0), registry);
    // Removed before the first ASSERT, which returns from the test when it fails: the listener
    // holds a reference to the local vector and must not outlive it.
    engine::Log::RemoveListener(listener);
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_FALSE(lines.empty()) << "the remote configuration's progress still shows";
    // regex_match needs the whole line to fit, so a line holding just 0.85 is caught while a
    // sentence with a number in it passes.
    const std::regex bareNumber(R"(\s*[0-9.]+\s*)");
    for (const std::string& line : lines) {
        EXPECT_FALSE(std::regex_match(line, bareNumber)) << line;
        EXPECT_EQ(line.find("===="), std::string::npos) << line;
        EXPECT_EQ(line.find("Video is Loaded"), std::string::npos) << line;
    }

    // --verbose (the debug level) still has them: moved out of the way, not gone.
    std::vector<std::string> verbose;
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    const int verboseListener = engine::Log::AddListener([&](engine::LogLevel, std::string_view text) { verbose.emplace_back(text); });
    TempFolder verboseProfile;
    const HeadlessResult verboseResult = PlayHeadless(LevelOne(verboseProfile, 90.0), registry);
    engine::Log::RemoveListener(verboseListener);
    // The minimum level belongs to the whole process. It goes back to Info before the ASSERT below
    // can leave the test, so later tests do not log at debug level.
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    ASSERT_TRUE(verboseResult.ok) << verboseResult.failure;
    const auto has = [&](const char* text) {
        for (const std::string& line : verbose) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("Video is Loaded"));
    EXPECT_TRUE(has("===="));
}

// Every way money moves (notes collected from piles, spots paid unit by unit, upgrade
// steps bought in the dialogs) goes through the wallet, which tells the ledger: the books
// balance exactly whatever was bought.
TEST_F(HeadlessRunTest, TheBooksBalanceOverPilesPurchasesAndUpgrades) {
    TempFolder profile;
    HeadlessSettings settings = LevelOne(profile, 300.0);
    settings.seed = 11;
    engine::PreferenceValue savings;
    savings.kind = engine::PreferenceValue::Kind::Int;
    savings.intValue = 6000;
    // Starting with 6000 lets the autoplay afford upgrade steps within five minutes, so that
    // spending in the dialogs is part of the balance too.
    settings.startProfile.emplace_back("TotalMoney", savings);
    const HeadlessResult played = PlayHeadless(settings, registry);
    ASSERT_TRUE(played.ok) << played.failure;
    const RunReport& report = played.report;

    EXPECT_EQ(report.startTotal, 6000);
    EXPECT_GT(report.totals.notesCollected, 0);
    EXPECT_FALSE(report.totals.unlocks.empty());
    EXPECT_FALSE(report.totals.upgrades.empty()) << "nothing bought in an upgrade dialog";
    EXPECT_EQ(report.startTotal + report.totals.moneyEarned - report.totals.moneySpent, report.finalTotal);
}

TEST_F(HeadlessRunTest, LockedLevelThatCannotBeBoughtFailsWithAReason) {
    TempFolder profile;
    HeadlessSettings settings = LevelOne(profile, 60.0);
    // The profile is fresh, so level 2 is still locked and there is no money to buy it.
    settings.level = 2;
    const HeadlessResult result = PlayHeadless(settings, registry);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.failure.find("level 2"), std::string::npos) << result.failure;
}

// A run whose store sits on a full disk plays on, but does not pass for one whose
// progress was kept.
TEST_F(HeadlessRunTest, RunWhoseProgressCannotBeSavedSaysSo) {
    testing_support::SmallDisk disk(256);
    // Mounting may not be possible on this machine; the test is then skipped rather than failed.
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.Why();
    HeadlessSettings settings = LevelOne(disk, 60.0);
    // The temporary store is gone at the end of this statement. The value has to be written before
    // Fill, while the disk still has room.
    engine::PreferenceStore::OpenFile(settings.prefsPath)->SetInt("TotalMoney", 900);
    disk.Fill();
    const HeadlessResult result = PlayHeadless(settings, registry);
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(result.report.startTotal, 900) << "a store on a full disk loads";
    // Guards the last check: had the total stayed at 900, a lost save could not be told from a run
    // with nothing to save.
    EXPECT_NE(result.report.finalTotal, 900) << "nothing happened in the run, so nothing was put to the test";
    EXPECT_FALSE(result.progressSaved);
}

}  // namespace
