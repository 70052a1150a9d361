#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/headless/HeadlessRun.h"
#include "app/headless/InputRecording.h"
#include "app/play/AssetFolder.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

std::vector<std::string> ReplayFolders(const fs::path& temporary) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temporary)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("pizzeria-replay-", 0) == 0) names.push_back(name);
    }
    return names;
}

/// Points the temporary folder of this process and its children at a folder of its own.
class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR")) previous_ = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderOverride() {
        if (previous_.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", previous_.c_str(), 1);
    }

private:
    std::string previous_;
};

InputRecording HomeScene(std::uint64_t frames) {
    InputRecording recording;
    recording.frames = frames;
    return recording;
}

// A replay killed by a signal cannot clean up after itself; the next replay removes what
// it left, and only that: a folder of a process still running stays.
TEST(ReplayFolder, AKilledReplaysFolderIsRemovedByTheNextReplay) {
    TempFolder temporary;
    TempFolder files;
    const TemporaryFolderOverride redirected(temporary.Path().string());
    std::string error;
    // Months of game time: the replay is still running when it is killed, however fast.
    ASSERT_TRUE(HomeScene(500000000).Write(files / "long.json", error)) << error;

    std::vector<std::string> args = {PIZZERIA_PROGRAM, "--headless", "--quiet", "--replay", files / "long.json"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    const std::string killedPrefix = "pizzeria-replay-" + std::to_string(child) + "-";
    const auto started = std::chrono::steady_clock::now();
    bool made = false;
    while (!made && std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
        for (const std::string& name : ReplayFolders(temporary.Path())) made = made || name.rfind(killedPrefix, 0) == 0;
        if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Let the replay open its store inside the folder before it dies.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(made) << "the replay never made its folder";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the replay ended by itself";
    ASSERT_EQ(ReplayFolders(temporary.Path()).size(), 1u) << "a killed replay leaves its folder";

    const std::string running = "pizzeria-replay-" + std::to_string(::getpid()) + "-running";
    fs::create_directory(temporary / running);
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    const InputRecording shortReplay = HomeScene(3);
    HeadlessSettings settings;
    settings.assetsFolder = FindAssetFolder("");
    settings.replay = &shortReplay;
    const HeadlessResult result = PlayHeadless(settings, registry);
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(ReplayFolders(temporary.Path()), std::vector<std::string>{running});
}

}  // namespace
