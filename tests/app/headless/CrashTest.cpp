#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "app/headless/HeadlessRun.h"
#include "app/play/AssetFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

using testing_support::TempFolder;

// What a spot stores under its position key once it is bought.
constexpr const char* UnlockValue = "Enble";

std::set<std::string> Unlocks(const engine::PreferenceStore& store) {
    std::set<std::string> keys;
    for (const auto& [key, value] : store.Snapshot()) {
        if (value.kind == engine::PreferenceValue::Kind::Text && value.text == UnlockValue) keys.insert(key);
    }
    return keys;
}

// How many times a crash test kills the game: PIZZERIA_CRASH_ROUNDS when set (for a long
// measurement), else `usual`.
int Rounds(int usual) {
    const char* asked = std::getenv("PIZZERIA_CRASH_ROUNDS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : usual;
}

bool HasCorruptCopy(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
}

// The game killed outright at random moments of its autoplay, ten times (or
// PIZZERIA_CRASH_ROUNDS; more while nothing bought has been through a kill), each time restarted on the same profile: the store opens clean,
// the total is never negative and nothing bought is ever lost.
TEST(Crash, KilledRunsKeepTheStoreWholeAndEveryUnlock) {
    TempFolder profile;
    const std::string store = profile / "prefs.sqlite3";
    {
        // Start-up money, so that spots are bought within the first rounds.
        auto prefs = engine::PreferenceStore::OpenFile(store);
        prefs->SetInt("TotalMoney", 900);
        prefs->CommitFrame();
    }
    // Only the kill moments are random; seeded, so a failing round can be found again.
    std::minstd_rand moments(2024);
    std::set<std::string> bought;
    // Kills come in wall time, so on a busy machine a run may be killed before it buys
    // anything: then more rounds are played, until an unlock has been through a kill.
    const int rounds = Rounds(10);
    const int mostRounds = 4 * rounds;
    bool unlockKilledOver = false;
    for (int round = 0; round < rounds || (!unlockKilledOver && round < mostRounds); ++round) {
        unlockKilledOver = unlockKilledOver || !bought.empty();
        std::vector<std::string> args = {PIZZERIA_PROGRAM, "--headless", "--quiet",   "--level",   "1",
                                         "--autoplay",     "--seconds",  "100000",    "--profile", store};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + moments() % 1200));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the run ended by itself";

        auto prefs = engine::PreferenceStore::OpenFile(store);
        ASSERT_TRUE(prefs->IsPersistent()) << "round " << round;
        EXPECT_FALSE(HasCorruptCopy(profile.Path())) << "round " << round << ": the store was found corrupt";
        EXPECT_GE(prefs->GetInt("TotalMoney", 0), 0) << "round " << round;
        const std::set<std::string> now = Unlocks(*prefs);
        for (const auto& key : bought) EXPECT_TRUE(now.count(key)) << "round " << round << ": lost the unlock at " << key;
        bought.insert(now.begin(), now.end());
    }
    EXPECT_TRUE(unlockKilledOver) << "nothing was bought before a kill in " << mostRounds
                                  << " rounds, so nothing was put to the test";
}

// What a profile holds, as the next start reads it.
struct Holding {
    int money = 0;
    std::set<std::string> unlocks;
};

Holding Read(const std::string& store) {
    auto prefs = engine::PreferenceStore::OpenFile(store);
    return {prefs->GetInt("TotalMoney", 0), Unlocks(*prefs)};
}

void CopyProfile(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The game killed while a spot is being paid, on one profile: aimed, in game time, at the
// 0.3 s between the last unit paid and the item growing, when a run that ends has taken
// the whole price but shows no item yet. A seeded headless run is the same run paced in wall time or not, so a run of the
// same profile that stops at the aimed moment says what the killed one had done by then.
// Each kill leaves either the money (the price was not covered yet) or the unlock.
TEST(Crash, KillsWhileASpotIsBeingPaidLeaveTheMoneyOrTheUnlock) {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    TempFolder profile;
    const std::string store = profile / "prefs.sqlite3";
    std::minstd_rand moments(15);
    const int rounds = Rounds(3);
    bool restarted = false;
    int aimedAfterTheLastUnit = 0;
    int lostPurchases = 0;
    for (int round = 0; round < rounds; ++round) {
        const Holding before = Read(store);
        {
            // Enough money for a few spots within seconds.
            auto prefs = engine::PreferenceStore::OpenFile(store);
            prefs->SetInt("TotalMoney", std::max(before.money, 5000));
        }
        HeadlessSettings settings;
        settings.assetsFolder = FindAssetFolder("");
        settings.seed = 1;
        settings.level = 1;
        settings.autoplay = true;
        settings.seconds = 10.0;
        TempFolder ahead;
        CopyProfile(profile.Path(), ahead.Path());
        settings.prefsPath = ahead / "prefs.sqlite3";
        const HeadlessResult preview = PlayHeadless(settings, registry);
        ASSERT_TRUE(preview.ok) << preview.failure;
        const auto& unlocks = preview.report.totals.unlocks;
        if (unlocks.empty()) {
            ASSERT_FALSE(restarted) << "a fresh restaurant with 5000 bought nothing in 10 s";
            // Everything is bought: the restaurant starts again.
            engine::PreferenceStore::OpenFile(store)->DeleteAll();
            restarted = true;
            --round;
            continue;
        }
        restarted = false;
        // Inside the 0.3 s settle before the item grows, its price covered by then; a run
        // stopped there, and one stopped just after the unlock, show what was paid when.
        const double unlockedAt = unlocks.front().gameSeconds;
        const double aim = unlockedAt - 0.05 - 0.2 * static_cast<double>(moments() % 100) / 100.0;
        auto stoppedAt = [&](double seconds, Holding& holding) {
            TempFolder copy;
            CopyProfile(profile.Path(), copy.Path());
            settings.prefsPath = copy / "prefs.sqlite3";
            settings.seconds = seconds;
            const HeadlessResult stopped = PlayHeadless(settings, registry);
            EXPECT_TRUE(stopped.ok) << stopped.failure;
            holding = Read(settings.prefsPath);
            return stopped.report.totals.moneySpent;
        };
        Holding atAim, unlocked;
        const long long spentAtAim = stoppedAt(aim, atAim);
        const long long spentWhenUnlocked = stoppedAt(unlockedAt + 0.02, unlocked);
        std::set<std::string> bought;
        for (const auto& key : unlocked.unlocks) {
            if (!before.unlocks.count(key)) bought.insert(key);
        }
        ASSERT_EQ(bought.size(), 1u) << "round " << round;
        const bool priceCovered = spentAtAim == spentWhenUnlocked;

        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {PIZZERIA_PROGRAM, "--headless", "--realtime", "--level", "1", "--autoplay",
                                         "--seed", "1", "--seconds", "100000", "--profile", store};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The story's "[   0.13 s] Level 1: playing" line tells the game time of a moment.
        std::string story;
        double playingAt = -1.0;
        while (playingAt < 0.0) {
            pollfd waiting{out[0], POLLIN, 0};
            char chunk[256];
            ssize_t got = 0;
            if (poll(&waiting, 1, 20000) <= 0 || (got = read(out[0], chunk, sizeof chunk)) <= 0) break;
            story.append(chunk, static_cast<std::size_t>(got));
            const std::size_t playing = story.find(" s] Level 1: playing");
            if (playing != std::string::npos) playingAt = std::stod(story.substr(story.rfind('[', playing) + 1));
        }
        const auto seen = std::chrono::steady_clock::now();
        if (playingAt >= 0.0) std::this_thread::sleep_until(seen + std::chrono::duration<double>(aim - playingAt));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(out[0]);
        ASSERT_GE(playingAt, 0.0) << "round " << round << ": the run never said it was playing:\n" << story;
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the run ended by itself";

        EXPECT_FALSE(HasCorruptCopy(profile.Path())) << "round " << round << ": the store was found corrupt";
        const Holding after = Read(store);
        for (const auto& key : before.unlocks) EXPECT_TRUE(after.unlocks.count(key)) << "round " << round << ": lost " << key;
        const std::string& key = *bought.begin();
        // Not unlocked is fine only if its price was not covered yet, which leaves more money
        // than the run stopped at the aimed moment had.
        if (priceCovered && !after.unlocks.count(key) && after.money <= atAim.money) {
            ++lostPurchases;
            ADD_FAILURE() << "round " << round << ": paid for " << key << " (money " << after.money
                          << ") but it is not unlocked";
        }
        aimedAfterTheLastUnit += priceCovered ? 1 : 0;
    }
    std::printf("%d kills aimed at a spot being paid (%d after its last unit): %d purchases lost\n", rounds,
                aimedAfterTheLastUnit, lostPurchases);
    EXPECT_GT(aimedAfterTheLastUnit, 0) << "no kill fell after a last unit, so nothing was put to the test";
}

}  // namespace
