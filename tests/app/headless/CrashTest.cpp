#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/prefs/PreferenceStore.h"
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

bool HasCorruptCopy(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
}

// The game killed outright at random moments of its autoplay, ten times, each time
// restarted on the same profile: the store opens clean, the total is never negative and
// nothing bought is ever lost.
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
    for (int round = 0; round < 10; ++round) {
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
    EXPECT_FALSE(bought.empty()) << "nothing was bought in ten rounds, so nothing was put to the test";
}

}  // namespace
