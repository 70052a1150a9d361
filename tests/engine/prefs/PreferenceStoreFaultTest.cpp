// The store under faults of the place it lives in: a full disk, files and folders it may
// not write or read. Each test says what the player keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using prefs_test::LogCapture;
using testing_support::SmallDisk;

// A macro because GTEST_SKIP returns from the function it stands in: it has to expand inside the
// test body, as a helper function would return only from itself.
#define SKIP_WITHOUT(disk) \
    if (!(disk).Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << (disk).Why()

bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(PreferenceStoreFullDisk, StoreKeepsSavingOnADiskItsOwnLogWouldFill) {
    // The WAL grows to about a megabyte between checkpoints, four times this disk.
    SmallDisk disk(256);
    SKIP_WITHOUT(disk);
    const std::string path = disk / "prefs.sqlite3";
    LogCapture log;
    {
        auto store = PreferenceStore::OpenFile(path);
        // The note alone comes to about 400 KB over 2000 frames, more than the whole disk of 256
        // KB, so the run succeeds only if the log's room is used again along the way. The letter
        // changes with each frame, so there is something new to save every time.
        for (int frame = 1; frame <= 2000; ++frame) {
            store->SetInt("TotalMoney", frame);
            store->SetString("note", std::string(200, static_cast<char>('a' + frame % 26)));
            store->CommitFrame();
            ASSERT_FALSE(store->HasUnsavedChanges()) << "frame " << frame << " was not saved";
        }
    }
    // The block above has closed the store, so this reads what reached the disk and not what was
    // still in memory.
    EXPECT_EQ(PreferenceStore::OpenFile(path)->GetInt("TotalMoney", 0), 2000);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(PreferenceStoreFullDisk, SavingResumesAsSoonAsTheDiskHasRoomAgain) {
    SmallDisk disk(256);
    SKIP_WITHOUT(disk);
    const std::string path = disk / "prefs.sqlite3";
    // The unnamed store is destroyed at the end of this statement, and closing saves the change
    // without a CommitFrame. The disk thus holds 100 before it is filled.
    PreferenceStore::OpenFile(path)->SetInt("TotalMoney", 100);
    auto store = PreferenceStore::OpenFile(path);
    LogCapture log;
    // Filled after the store was opened, so the room runs out under a running session; the next
    // test fills the disk first and opens then.
    disk.Fill();
    for (int frame = 1; frame <= 30; ++frame) {
        store->SetInt("TotalMoney", 100 + frame);
        // This key is not in the file yet, so the waiting changes hold a new entry as well as an
        // update.
        store->SetString("(1.00, 0.00, 2.00)", "Enble");
        store->CommitFrame();
    }
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(log.lines.size(), 1u) << "a failing save is logged once, not every frame";
    disk.Free();
    // The thirty failed commits lose nothing: the changes stay in memory with the newest value of
    // each key, so this one commit saves 100 + 30 = 130.
    store->CommitFrame();
    EXPECT_FALSE(store->HasUnsavedChanges());
    store.reset();
    auto reopened = PreferenceStore::OpenFile(path);
    EXPECT_EQ(reopened->GetInt("TotalMoney", 0), 130);
    EXPECT_TRUE(reopened->HasKey("(1.00, 0.00, 2.00)"));
}

TEST(PreferenceStoreFullDisk, StoreOnAFullDiskLoadsAndSavesOnceThereIsRoom) {
    SmallDisk disk(256);
    SKIP_WITHOUT(disk);
    const std::string path = disk / "prefs.sqlite3";
    PreferenceStore::OpenFile(path)->SetInt("TotalMoney", 410);
    // SQLite normally creates this file when it opens a database in WAL mode. If it were still
    // there, the open below would not face the task of making it without room.
    ASSERT_FALSE(fs::exists(path + "-shm")) << "closing should have removed the index";
    disk.Fill();
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("TotalMoney", 0), 410);
    // A full disk does not make the store give up on its file, unlike the read-only mount further
    // down, where IsPersistent turns false.
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("TotalMoney", 415);
    // Made while the disk is full, and its result is not checked. What counts is that the same
    // change is saved by the commit after Free.
    store->CommitFrame();
    disk.Free();
    store->CommitFrame();
    EXPECT_FALSE(store->HasUnsavedChanges());
    store.reset();
    EXPECT_EQ(PreferenceStore::OpenFile(path)->GetInt("TotalMoney", 0), 415);
}

TEST(PreferenceStoreFullDisk, ClosingWithChangesThatCannotBeSavedIsAnError) {
    SmallDisk disk(256);
    SKIP_WITHOUT(disk);
    const std::string path = disk / "prefs.sqlite3";
    PreferenceStore::OpenFile(path)->SetInt("TotalMoney", 100);
    auto store = PreferenceStore::OpenFile(path);
    disk.Fill();
    store->SetInt("TotalMoney", 140);
    LogCapture log;
    // Closing is the last chance to save the 140. As a destructor has no result to return, the log
    // is where the loss shows, and the line must name the file.
    store.reset();
    ASSERT_FALSE(log.lines.empty());
    EXPECT_TRUE(Mentions(log.lines, "lost")) << log.lines.back();
    EXPECT_TRUE(Mentions(log.lines, path)) << log.lines.back();
}

TEST(PreferenceStoreAccess, StoreOnAReadOnlyMountIsPlayedFromMemory) {
    SmallDisk disk(256);
    SKIP_WITHOUT(disk);
    const std::string path = disk / "prefs.sqlite3";
    PreferenceStore::OpenFile(path)->SetInt("TotalMoney", 410);
    // The first store is closed by now, so 410 is in the file before writing is forbidden.
    ASSERT_TRUE(disk.SetReadOnly(true));
    {
        LogCapture log;
        auto store = PreferenceStore::OpenFile(path);
        EXPECT_EQ(store->GetInt("TotalMoney", 0), 410);
        EXPECT_FALSE(store->IsPersistent());
        store->SetInt("TotalMoney", 999);
        store->CommitFrame();
        EXPECT_EQ(store->GetInt("TotalMoney", 0), 999) << "progress goes on in memory";
        // One line for the whole session, although it both opened the store and committed a
        // change.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(Mentions(log.lines, "cannot write " + path)) << log.lines[0];
    }
    ASSERT_TRUE(disk.SetReadOnly(false));
    LogCapture log;
    // With writing allowed again the store goes on from 410: the 999 lived in memory only and went
    // with that session.
    EXPECT_EQ(PreferenceStore::OpenFile(path)->GetInt("TotalMoney", 0), 410);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Runs `body` in a child process as an unprivileged user (nobody when the test runs as
// root, who may read and write anything), and returns what it reports.
std::string AsUnprivilegedUser(const std::function<std::string()>& body) {
    // The child has its own copy of the memory, so nothing the body changes there reaches the
    // parent. The same holds for failed gtest checks, which is why the body returns text for the
    // parent to check.
    int fds[2];
    if (pipe(fds) != 0) return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string report;
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            report = "<cannot drop privileges>";
        } else {
            report = body();
        }
        const ssize_t written = write(fds[1], report.data(), report.size());
        // _exit ends the child at once, so that it runs neither the exit handlers copied from the
        // parent nor the tests that follow.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    // While the parent holds its own copy of the write end, read cannot report the end of the
    // data, and the loop below would hang.
    close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    // Waits only after the pipe is drained. A report larger than the pipe's buffer blocks the
    // child in write until someone reads, so waiting first could hang both processes.
    waitpid(child, nullptr, 0);
    return report;
}

// Every file in the folder with its bytes, to see that nothing was made, moved or changed.
std::string FolderContents(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        // Asks for the owner's read bit instead of trying to open the file, since root can open a
        // file of mode 0 and other users cannot. Such a file is listed by name alone in either
        // case.
        const bool readable = stat(entry.path().c_str(), &info) == 0 && (info.st_mode & S_IRUSR);
        entries.push_back(name + (readable ? "=" + prefs_test::ReadBytes(entry.path()) : std::string()));
    }
    // A directory lists its entries in no fixed order, and two listings are compared as text.
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const auto& entry : entries) text += entry + "\n";
    return text;
}

TEST(PreferenceStoreAccess, StoreThatCannotBeWrittenOrReadIsNeverMovedAside) {
    struct Case {
        const char* name;
        // Takes away the unprivileged user's rights on the store in `folder`.
        std::function<void(const fs::path& folder, const std::string& path)> restrict;
        int expectedMoney;  // what the run plays with: the stored 410, or the default 0
        const char* expectedLine;
    };
    const std::vector<Case> cases = {
        {"read-only file", [](const fs::path&, const std::string& path) { chmod(path.c_str(), 0444); }, 410,
         "cannot write"},
        {"read-only folder", [](const fs::path& folder, const std::string&) { chmod(folder.c_str(), 0555); }, 410,
         "cannot write"},
        {"unreadable file", [](const fs::path&, const std::string& path) { chmod(path.c_str(), 0); }, 0, "cannot read"},
        {"-wal and -shm that cannot be opened",
         [](const fs::path&, const std::string& path) {
             {
                 // Another user's session that ended without a checkpoint.
                 prefs_test::RawDatabase other(path);
                 // The 420 goes into the -wal file, while the main file still says 410. A run that
                 // cannot open the -wal must not play with the outdated 410, so this case expects
                 // the default 0.
                 other.Exec("PRAGMA journal_mode = WAL; UPDATE prefs SET int_value = 420 WHERE key = 'TotalMoney';");
                 other.LeaveWalOnClose();
             }
             chmod((path + "-wal").c_str(), 0);
             chmod((path + "-shm").c_str(), 0);
         },
         0, "cannot read"},
    };
    for (const Case& c : cases) {
        prefs_test::TempFolder folder;
        const std::string path = folder / "prefs.sqlite3";
        PreferenceStore::OpenFile(path)->SetInt("TotalMoney", 410);
        // A store made by root would belong to root, and the owner's permission bits would not
        // apply to the user the child becomes. Handing folder and file over makes that user the
        // owner, as when the whole test runs unprivileged.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(folder.Path().c_str(), 65534, 65534), 0);
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        }
        c.restrict(folder.Path(), path);
        // Taken after the restriction, because the -wal case adds files to the folder itself.
        const std::string before = FolderContents(folder.Path());
        const std::string report = AsUnprivilegedUser([&] {
            LogCapture log;
            std::string result;
            {
                // The store is closed by the end of this block, before the log is read, so a line
                // written on closing is counted too.
                auto store = PreferenceStore::OpenFile(path);
                result = "money " + std::to_string(store->GetInt("TotalMoney", 0)) +
                         (store->IsPersistent() ? ", persistent" : ", memory");
                // Progress goes on in memory.
                store->SetInt("TotalMoney", 999);
                store->CommitFrame();
                result += ", then " + std::to_string(store->GetInt("TotalMoney", 0));
            }
            for (const auto& line : log.lines) result += "\n" + line;
            return result;
        });
        const std::string expected = "money " + std::to_string(c.expectedMoney) + ", memory, then 999\n";
        EXPECT_EQ(report.substr(0, expected.size()), expected) << c.name << ":\n" << report;
        // The result has a newline only in front of each log line, so one newline means exactly
        // one line was logged.
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << c.name << ": one line, not " << report;
        EXPECT_NE(report.find(c.expectedLine), std::string::npos) << c.name << ":\n" << report;
        EXPECT_NE(report.find(path), std::string::npos) << c.name << ":\n" << report;
        EXPECT_EQ(FolderContents(folder.Path()), before) << c.name << ": files were made, moved or changed";
        // Gives the rights back, since without write permission on the folder an ordinary user
        // could not delete the files in it when TempFolder cleans up.
        chmod(folder.Path().c_str(), 0700);
    }
}

TEST(PreferenceStoreAccess, StoreAnotherProgramHoldsLockedIsLeftToIt) {
    prefs_test::TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    PreferenceStore::OpenFile(path)->SetInt("TotalMoney", 410);
    prefs_test::RawDatabase other(path);
    // Holding the file from its first write on, its WAL just emptied into the file: the
    // moment a reader that ignored the lock would see the file change under it.
    ASSERT_EQ(other.Exec("PRAGMA locking_mode = EXCLUSIVE;"
                         "UPDATE prefs SET int_value = 420 WHERE key = 'TotalMoney';"
                         "PRAGMA wal_checkpoint(TRUNCATE);"),
              "");
    const std::string before = FolderContents(folder.Path());
    LogCapture log;
    auto store = PreferenceStore::OpenFile(path);
    // The outcome is the same as for an unreadable file: play from memory, start from defaults,
    // write one line to the log and leave the folder as it was.
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("TotalMoney", 0), 0) << "nothing read from a file another program is changing";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Mentions(log.lines, "cannot read " + path)) << log.lines[0];
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

TEST(PreferenceStore, NumberStoredAsTextIsReadWithOneWarning) {
    struct Case {
        const char* text;
        int expected;
        bool warns;
    };
    // Texts that are no number are the other kind of value under the key, read as the default.
    const std::vector<Case> cases = {
        {"410", 410, true}, {"-25", -25, true}, {"4l0", 0, false}, {"Enble", 0, false}, {"", 0, false},
        {"99999999999", 0, false},
    };
    // "410" is a whole number, so it is used and warned about. "4l0" has a letter in the middle
    // and 99999999999 is more than a 32-bit int holds, so both give the default 0 without a
    // warning.
    for (const Case& c : cases) {
        prefs_test::TempFolder folder;
        const std::string path = folder / "prefs.sqlite3";
        // Creates the row that the raw update then changes; without it the WHERE clause would
        // match nothing.
        PreferenceStore::OpenFile(path)->SetInt("TotalMoney", 1);
        // As a hand-edit of the file would store it.
        prefs_test::RawDatabase(path).Exec(std::string("UPDATE prefs SET int_value = NULL, text_value = '") + c.text +
                                           "' WHERE key = 'TotalMoney'");
        auto store = PreferenceStore::OpenFile(path);
        LogCapture log;
        // The capture starts after the store is opened, so the one line has to come from these
        // reads. Three of them show that the warning is not repeated.
        for (int read = 0; read < 3; ++read) EXPECT_EQ(store->GetInt("TotalMoney", 0), c.expected) << c.text;
        ASSERT_EQ(log.lines.size(), c.warns ? 1u : 0u) << c.text;
        if (c.warns) {
            EXPECT_TRUE(Mentions(log.lines, "TotalMoney")) << log.lines[0];
        }
    }
}

}  // namespace
