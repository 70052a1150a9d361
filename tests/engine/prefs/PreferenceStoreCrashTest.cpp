#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PreferenceStore;

constexpr int kKeys = 8;
constexpr int kRoundsPerFrame = 2000;  // so that a kill mostly lands among the writes
constexpr int kFrameFactor = 100000;   // a value is frame * kFrameFactor + round

std::string MoneyKey(int key) { return "money" + std::to_string(key); }

// The writer: continues from the last saved frame, and after each commit reports the
// frame's number through the pipe. Runs until it is killed.
[[noreturn]] void WriteFramesUntilKilled(const std::string& path, int reportFd) {
    auto store = PreferenceStore::OpenFile(path);
    for (int frame = store->GetInt("frame", 0) + 1;; ++frame) {
        for (int round = 0; round < kRoundsPerFrame; ++round) {
            for (int key = 0; key < kKeys; ++key) store->SetInt(MoneyKey(key), frame * kFrameFactor + round);
            store->SetString("note", "frame " + std::to_string(frame) + " round " + std::to_string(round));
        }
        if (frame % 2 == 0) {
            store->SetInt("even", frame);
        } else {
            store->DeleteKey("even");
        }
        store->SetInt("frame", frame);
        store->CommitFrame();
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(2);
    }
}

using Clock = std::chrono::steady_clock;

struct Reports {
    int lastFrame = 0;
    Clock::time_point lastAt;
    Clock::duration frameLength{};  // between the last two reports
};

// Reads frame reports until `stopAfterFrame` or until the writer's end closes.
Reports ReadReports(int fd, int stopAfterFrame, Reports reports = {}) {
    while (reports.lastFrame < stopAfterFrame) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 20000) <= 0) break;
        int frame = 0;
        if (read(fd, &frame, sizeof frame) != sizeof frame) break;
        const Clock::time_point now = Clock::now();
        if (reports.lastFrame > 0) reports.frameLength = now - reports.lastAt;
        reports.lastFrame = frame;
        reports.lastAt = now;
    }
    return reports;
}

TEST(PreferenceStoreCrash, KilledWriterLeavesEveryKeyFromOneCompletedFrame) {
    prefs_test::TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    int savedFrame = 0;
    for (int run = 0; run < 5; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(fds[0]);
            WriteFramesUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        // Let it save two frames, then kill it at a different moment of the next frame each
        // run: a tenth of the way through it, three tenths, and so on.
        Reports reports = ReadReports(fds[0], savedFrame + 2);
        std::this_thread::sleep_until(reports.lastAt + reports.frameLength * (2 * run + 1) / 10);
        kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself";
        const int reported = ReadReports(fds[0], INT32_MAX, reports).lastFrame;
        close(fds[0]);
        ASSERT_GT(reported, savedFrame) << "run " << run << ": the writer saved no frame";

        EXPECT_EQ(prefs_test::RawDatabase(path).Query("PRAGMA integrity_check"), "ok") << "run " << run;
        prefs_test::LogCapture log;
        auto store = PreferenceStore::OpenFile(path);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        const int frame = store->GetInt("frame", 0);
        // The kill may fall between a commit and its report, never later.
        EXPECT_GE(frame, reported) << "run " << run << ": a completed frame was lost";
        EXPECT_LE(frame, reported + 1) << "run " << run;
        const int finalValue = frame * kFrameFactor + kRoundsPerFrame - 1;
        for (int key = 0; key < kKeys; ++key) {
            EXPECT_EQ(store->GetInt(MoneyKey(key), -1), finalValue) << "run " << run << ", key " << key;
        }
        EXPECT_EQ(store->GetString("note", ""),
                  "frame " + std::to_string(frame) + " round " + std::to_string(kRoundsPerFrame - 1));
        EXPECT_EQ(store->HasKey("even"), frame % 2 == 0) << "run " << run;
        savedFrame = frame;
    }
}

}  // namespace
