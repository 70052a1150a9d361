/*
 * Drives a PreferenceStore through writes, frame commits and reopening, mostly on a SQLite file in
 * a temporary folder, and compares what it reads back. Many tests write inside an inner scope:
 * leaving it closes the store, which saves the frame in progress, and a second store or a raw
 * connection then reads the same path. The failure tests first spoil, lock or restrict the file,
 * then count log lines with a LogCapture, which has to exist before the call whose logging is
 * counted. Two rules run through the tests: a frame reaches the file whole, and a failed save
 * keeps its changes for the next commit.
 */
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PreferenceStore;
using prefs_test::LogCapture;
using prefs_test::RawDatabase;
using prefs_test::TempFolder;

TEST(PreferenceStore, MissingKeysReadAsTheCallersDefault) {
    auto store = PreferenceStore::OpenInMemory();
    // Two different defaults, 0 here and 1 below, show that the fallback comes from the caller and
    // is not a fixed zero.
    EXPECT_EQ(store->GetInt("TotalMoney", 0), 0);
    EXPECT_EQ(store->GetInt("Level", 1), 1);
    EXPECT_EQ(store->GetString("APP", "fallback"), "fallback");
    EXPECT_FALSE(store->HasKey("isFocusToCustomer"));
}

TEST(PreferenceStore, SnapshotListsWhatTheGameReadsNowInKeyOrder) {
    TempFolder folder;
    const std::string path = folder.File("prefs.sqlite3");
    {
        // This store closes before the snapshot is taken, so "b" and "gone" reach the second store
        // from the file, while "a" and the deletion exist there only as pending changes. The
        // snapshot has to merge both sources.
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("b", 2);
        store->SetString("gone", "x");
        store->CommitFrame();
    }
    auto store = PreferenceStore::OpenFile(path);
    store->SetString("a", "text");
    store->DeleteKey("gone");  // deleted in this frame, not yet committed
    const auto snapshot = store->Snapshot();
    // ASSERT stops the test here on a wrong size, because the lines below index the vector. "a"
    // comes first although it was written after "b".
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0].first, "a");
    EXPECT_EQ(snapshot[0].second.text, "text");
    EXPECT_EQ(snapshot[1].first, "b");
    EXPECT_EQ(snapshot[1].second.intValue, 2);
}

// What one key reads after a sequence of writes, both at once and after a save and reopen.
TEST(PreferenceStore, IntegersAndTextsShareOneKeySpace) {
    // The defaults -7 and "none" are not written by any case, so reading one back means the store
    // fell back. The conversion runs one way: the text "12" reads as the integer 12, but the
    // integer 5 read as text gives "none".
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> write;
        bool has;
        int asInt;          // read with default -7
        const char* asText; // read with default "none"
    };
    const std::vector<Case> cases = {
        {"int", [](PreferenceStore& s) { s.SetInt("k", 5); }, true, 5, "none"},
        {"text", [](PreferenceStore& s) { s.SetString("k", "Enble"); }, true, -7, "Enble"},
        {"empty text", [](PreferenceStore& s) { s.SetString("k", ""); }, true, -7, ""},
        // An edited store's "410" where a number belongs still reads as the number.
        {"text that spells a number", [](PreferenceStore& s) { s.SetString("k", "12"); }, true, 12, "12"},
        {"int over text", [](PreferenceStore& s) { s.SetString("k", "a"); s.SetInt("k", 3); }, true, 3, "none"},
        {"text over int", [](PreferenceStore& s) { s.SetInt("k", 3); s.SetString("k", "b"); }, true, -7, "b"},
        {"deleted", [](PreferenceStore& s) { s.SetInt("k", 3); s.DeleteKey("k"); }, false, -7, "none"},
        {"set again after delete",
         [](PreferenceStore& s) { s.SetInt("k", 3); s.DeleteKey("k"); s.SetInt("k", 4); }, true, 4, "none"},
        {"delete all", [](PreferenceStore& s) { s.SetInt("k", 3); s.DeleteAll(); }, false, -7, "none"},
        {"set after delete all", [](PreferenceStore& s) { s.DeleteAll(); s.SetString("k", "c"); }, true, -7, "c"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's file from supplying values to the next.
        TempFolder folder;
        const std::string path = folder / "prefs.sqlite3";
        auto check = [&](const PreferenceStore& store, const char* when) {
            EXPECT_EQ(store.HasKey("k"), c.has) << c.name << ", " << when;
            EXPECT_EQ(store.GetInt("k", -7), c.asInt) << c.name << ", " << when;
            EXPECT_EQ(store.GetString("k", "none"), c.asText) << c.name << ", " << when;
        };
        {
            auto store = PreferenceStore::OpenFile(path);
            // An earlier frame's value under the key must not show through either.
            store->SetInt("k", 99);
            // Committing 99 puts a row in the file. The "deleted" case must therefore remove a
            // saved row, not merely forget its own pending 3, or 99 would come back after
            // reopening.
            store->CommitFrame();
            c.write(*store);
            check(*store, "before saving");
            store->CommitFrame();
        }
        // The temporary store lives until the end of this full expression, so the reference that
        // check receives stays valid throughout the call.
        check(*PreferenceStore::OpenFile(path), "after reopening");
    }
}

TEST(PreferenceStore, ValuesSurviveReopeningTheFile) {
    TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    // Longer than SQLite's largest page of 65536 bytes, so the value has to be spread over several
    // pages.
    const std::string longText(100000, 'x');
    // The explicit length 3 keeps the zero byte and the "b"; built from the literal alone, the
    // string would end after "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = PreferenceStore::OpenFile(path);
        EXPECT_TRUE(store->IsPersistent());
        store->SetInt("min", INT_MIN);
        store->SetInt("max", INT_MAX);
        store->SetInt("zero", 0);
        store->SetString("long", longText);
        store->SetString("nul", withNul);
        store->SetString("unicode", "Pizzéria 🍕");
        store->CommitFrame();
        // Not committed by hand: closing the store saves the frame in progress.
        store->SetInt("TotalMoney", 1234);
    }
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("min", 0), INT_MIN);
    EXPECT_EQ(store->GetInt("max", 0), INT_MAX);
    // HasKey is needed here: GetInt with default 0 would give the same answer for a stored zero
    // and a missing key.
    EXPECT_TRUE(store->HasKey("zero"));
    EXPECT_EQ(store->GetString("long", ""), longText);
    EXPECT_EQ(store->GetString("nul", ""), withNul);
    EXPECT_EQ(store->GetString("unicode", ""), "Pizzéria 🍕");
    EXPECT_EQ(store->GetInt("TotalMoney", 0), 1234);
}

TEST(PreferenceStore, DeleteAllIsSavedAndKeysWrittenAfterItInTheSameFrameStay) {
    TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    {
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("TotalMoney", 500);
        store->SetString("APP", "id");
        store->CommitFrame();
        // The two rows deleted here are already in the file, while Level is set later in the same
        // frame. The commit must remove the former without taking Level along.
        store->DeleteAll();
        store->SetInt("Level", 2);
        store->CommitFrame();
    }
    {
        auto store = PreferenceStore::OpenFile(path);
        EXPECT_FALSE(store->HasKey("TotalMoney"));
        EXPECT_FALSE(store->HasKey("APP"));
        EXPECT_EQ(store->GetInt("Level", 1), 2);
        // Left uncommitted on purpose: closing the store at the end of this scope has to save the
        // deletion, which the row count below confirms.
        store->DeleteAll();
    }
    EXPECT_EQ(RawDatabase(path).Query("SELECT count(*) FROM prefs"), "0");
}

TEST(PreferenceStore, CommitWritesEachChangedKeyOnceWithItsLastValue) {
    TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    auto store = PreferenceStore::OpenFile(path);
    store->SetInt("TotalMoney", 0);
    store->SetInt("Sound", 1);
    store->SetString("APP", "old");
    store->SetInt("Gone", 1);
    // These rows must be in the file before the triggers exist, or their inserts would show up in
    // the writes table as well.
    store->CommitFrame();

    // Every row the store inserts, updates or deletes from now on leaves a line here.
    RawDatabase spy(path);
    // Triggers are part of the database file's schema, so they fire for the store's connection
    // too, not just for the one that created them.
    ASSERT_EQ(spy.Exec("CREATE TABLE writes(key, value);"
                       "CREATE TRIGGER on_insert AFTER INSERT ON prefs BEGIN"
                       "  INSERT INTO writes VALUES(new.key, coalesce(new.int_value, new.text_value)); END;"
                       "CREATE TRIGGER on_update AFTER UPDATE ON prefs BEGIN"
                       "  INSERT INTO writes VALUES(new.key, coalesce(new.int_value, new.text_value)); END;"
                       "CREATE TRIGGER on_delete AFTER DELETE ON prefs BEGIN"
                       "  INSERT INTO writes VALUES(old.key, 'deleted'); END;"),
              "");
    // For a given connection, data_version changes when another connection commits, not on its own
    // writes. The two values compared must therefore both come from spy, and this one is read
    // after the triggers are in place.
    const std::string versionBefore = spy.Query("PRAGMA data_version");

    store->CommitFrame();
    EXPECT_EQ(spy.Query("PRAGMA data_version"), versionBefore) << "a commit with no changes touched the file";

    // All 5000 values fall into one frame, so a single line with the last one, 5000, is expected
    // in the writes table.
    for (int money = 1; money <= 5000; ++money) store->SetInt("TotalMoney", money);
    store->SetInt("Sound", 1);  // the value it already holds
    store->SetString("APP", "new");
    store->DeleteKey("Gone");
    store->SetInt("Fresh", 7);
    store->DeleteKey("Fresh");  // added and removed within the frame
    store->CommitFrame();
    // Sound is absent because its value did not change, and Fresh because it never had a row in
    // the file. Gone had a committed row, so its deletion does leave a line.
    EXPECT_EQ(spy.Query("SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM writes ORDER BY key)"),
              "APP=new Gone=deleted TotalMoney=5000");

    // Read afresh, since the commit above moved the number on.
    const std::string versionAfter = spy.Query("PRAGMA data_version");
    store->CommitFrame();
    EXPECT_EQ(spy.Query("PRAGMA data_version"), versionAfter) << "a commit with no changes touched the file";
}

// A frame that changed one key saves it as a statement of its own, the others in one
// transaction: either way another reader of the file sees the frame once it is committed.
TEST(PreferenceStore, EachCommittedFrameIsInTheFileForAnotherReaderAtOnce) {
    TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    auto store = PreferenceStore::OpenFile(path);
    RawDatabase reader(path);
    // Lists the table as key=value pairs in key order; the inner coalesce picks whichever value
    // column is filled. group_concat over no rows gives NULL, which Query would return as
    // "<null>", so the outer coalesce turns it into an empty string.
    const auto stored = [&] {
        return reader.Query("SELECT coalesce(group_concat(key || '=' || coalesce(int_value, text_value), ' '), '') "
                            "FROM (SELECT * FROM prefs ORDER BY key)");
    };
    struct Case {
        const char* frame;
        void (*change)(PreferenceStore& store);
        const char* file;
    };
    // The cases build on each other: one store and one file serve them all, so each expected text
    // includes what earlier frames left. TotalMoney=7 from "two keys", for instance, stays until
    // "everything deleted". Reordering or inserting a case changes the expectations after it.
    for (const auto& c : std::initializer_list<Case>{
             {"one new key", [](PreferenceStore& s) { s.SetInt("TotalMoney", 5); }, "TotalMoney=5"},
             {"one key changed", [](PreferenceStore& s) { s.SetInt("TotalMoney", 6); }, "TotalMoney=6"},
             {"one key to a text", [](PreferenceStore& s) { s.SetString("TotalMoney", "six"); }, "TotalMoney=six"},
             {"two keys", [](PreferenceStore& s) { s.SetInt("TotalMoney", 7); s.SetInt("Level", 2); },
              "Level=2 TotalMoney=7"},
             {"two keys, a text and a number", [](PreferenceStore& s) { s.SetString("APP", "id"); s.SetInt("Level", 3); },
              "APP=id Level=3 TotalMoney=7"},
             {"four keys", [](PreferenceStore& s) { s.SetInt("A", 1); s.SetInt("B", 2); s.SetString("APP", ""); s.SetInt("Level", 4); },
              "A=1 APP= B=2 Level=4 TotalMoney=7"},
             {"five keys", [](PreferenceStore& s) { for (const char* key : {"A", "B", "C", "D", "E"}) s.SetInt(key, 5); },
              "A=5 APP= B=5 C=5 D=5 E=5 Level=4 TotalMoney=7"},
             {"two keys set and one deleted", [](PreferenceStore& s) { s.SetInt("A", 6); s.DeleteKey("B"); s.SetInt("C", 6); },
              "A=6 APP= C=6 D=5 E=5 Level=4 TotalMoney=7"},
             {"keys deleted", [](PreferenceStore& s) { for (const char* key : {"A", "APP", "C", "D", "E"}) s.DeleteKey(key); s.SetInt("Level", 2); },
              "Level=2 TotalMoney=7"},
             {"one key deleted", [](PreferenceStore& s) { s.DeleteKey("Level"); }, "TotalMoney=7"},
             {"everything deleted", [](PreferenceStore& s) { s.DeleteAll(); }, ""},
             {"everything deleted and one key set", [](PreferenceStore& s) { s.SetInt("Level", 3); s.DeleteAll();
                                                                            // Level is set before DeleteAll and goes with
                                                                            // everything else; Sound is set after it and stays.
                                                                            s.SetInt("Sound", 1); }, "Sound=1"},
         }) {
        c.change(*store);
        store->CommitFrame();
        EXPECT_FALSE(store->HasUnsavedChanges()) << c.frame;
        // The store is still open here, so the reader sees the frame because of the commit and not
        // because of a save on closing.
        EXPECT_EQ(stored(), c.file) << c.frame;
    }
}

// A frame is saved whole or not at all, however it is written (a few keys with one
// statement, more or with deletions in a transaction): a key the file refuses leaves the
// frame's other keys out too, and the next commit saves the frame once the file takes it.
TEST(PreferenceStore, FrameWhoseSaveFailsHalfWayLeavesNoneOfItsKeysInTheFile) {
    struct Case {
        const char* frame;
        void (*change)(PreferenceStore& store);
        const char* file;
    };
    // The refused key takes different places among the keys set, for example third of four, so
    // that there can be accepted keys on both sides of it. Unlike the table in the previous test,
    // these cases are independent, each with its own folder and file.
    for (const auto& c : std::initializer_list<Case>{
             {"two keys", [](PreferenceStore& s) { s.SetInt("A", 2); s.SetInt("Refused", 2); }, "A=2 Refused=2 TotalMoney=1"},
             {"four keys", [](PreferenceStore& s) { for (const char* key : {"A", "B", "Refused", "C"}) s.SetInt(key, 4); },
              "A=4 B=4 C=4 Refused=4 TotalMoney=1"},
             {"five keys", [](PreferenceStore& s) { for (const char* key : {"A", "B", "C", "Refused", "D"}) s.SetInt(key, 5); },
              "A=5 B=5 C=5 D=5 Refused=5 TotalMoney=1"},
             {"a key set and one deleted", [](PreferenceStore& s) { s.SetInt("Refused", 6); s.DeleteKey("TotalMoney"); },
              "Refused=6"},
         }) {
        TempFolder folder;
        const std::string path = folder / "prefs.sqlite3";
        auto store = PreferenceStore::OpenFile(path);
        // This committed value is the state the file must still show after the failed save,
        // including in the case whose frame deletes it.
        store->SetInt("TotalMoney", 1);
        store->CommitFrame();
        RawDatabase file(path);
        const auto stored = [&] {
            return file.Query("SELECT coalesce(group_concat(key || '=' || coalesce(int_value, text_value), ' '), '') "
                              "FROM (SELECT * FROM prefs ORDER BY key)");
        };
        // RAISE(ABORT) undoes the statement that fired the trigger but leaves an enclosing
        // transaction open with its earlier statements intact. A frame written as several
        // statements therefore stays out of the file only if the store rolls the transaction back.
        ASSERT_EQ(file.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN new.key = 'Refused' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
                  "");
        LogCapture log;
        c.change(*store);
        store->CommitFrame();
        // The frame must still count as unsaved after the failure; otherwise the retry below would
        // have nothing to write.
        EXPECT_TRUE(store->HasUnsavedChanges()) << c.frame;
        EXPECT_EQ(log.lines.size(), 1u) << c.frame;
        EXPECT_EQ(stored(), "TotalMoney=1") << c.frame;

        ASSERT_EQ(file.Exec("DROP TRIGGER refuse"), "");
        // Nothing was set since the failed commit, so whatever this one writes comes from the
        // frame that was kept.
        store->CommitFrame();
        EXPECT_FALSE(store->HasUnsavedChanges()) << c.frame;
        EXPECT_EQ(stored(), c.file) << c.frame;
    }
}

// Each commit writes whole pages to the WAL and checksums them: a new store takes small
// pages, and a store made with larger ones keeps them and its values.
TEST(PreferenceStore, NewStoresTakeSmallPagesAndOlderStoresKeepTheirs) {
    TempFolder folder;
    const std::string fresh = folder / "fresh.sqlite3";
    // The temporary store is destroyed at the end of this statement, which saves the key and
    // closes the file before the raw connection opens it.
    PreferenceStore::OpenFile(fresh)->SetInt("TotalMoney", 1);
    EXPECT_EQ(RawDatabase(fresh).Query("PRAGMA page_size"), "1024");

    const std::string older = folder / "older.sqlite3";
    // The page size has to be chosen before the first table is created, since it is fixed once the
    // database has content. The CHECK demands that exactly one of the two value columns is filled,
    // as in the row with 250 and NULL.
    ASSERT_EQ(RawDatabase(older).Exec("PRAGMA page_size = 4096;"
                                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
                                      "  CHECK ((int_value IS NULL) <> (text_value IS NULL))) WITHOUT ROWID;"
                                      "PRAGMA user_version = 1;"
                                      "INSERT INTO prefs VALUES('TotalMoney', 250, NULL);"),
              "");
    {
        auto store = PreferenceStore::OpenFile(older);
        EXPECT_EQ(store->GetInt("TotalMoney", 0), 250);
        // Saved by closing the store. Writing to the older file matters here: the page size must
        // hold after a save, not just after a read.
        store->SetInt("TotalMoney", 300);
    }
    EXPECT_EQ(RawDatabase(older).Query("PRAGMA page_size"), "4096");
    EXPECT_EQ(PreferenceStore::OpenFile(older)->GetInt("TotalMoney", 0), 300);
}

TEST(PreferenceStore, HostileKeysAndTextsAreStoredVerbatim) {
    const std::vector<std::string> keys = {
        "", "'", "\"", "''", "'; DROP TABLE prefs; --", "Robert'); DROP TABLE prefs;--", "?1", "%s%n",
        "line\nbreak", std::string("nul\0inside", 10), "ключ", "ピザ🍕", "(1, 2, 3)", "\\",
    };
    TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    {
        auto store = PreferenceStore::OpenFile(path);
        // Each key is stored as its own value, so a mix-up between two keys shows as a wrong text.
        for (const std::string& key : keys) store->SetString(key, key);
        store->CommitFrame();
    }
    auto store = PreferenceStore::OpenFile(path);
    for (const std::string& key : keys) EXPECT_EQ(store->GetString(key, "<missing>"), key) << key;
    // The matching count rules out extra rows and shows that the table outlived the keys that
    // spell SQL statements.
    EXPECT_EQ(RawDatabase(path).Query("SELECT count(*) FROM prefs"), std::to_string(keys.size()));
}

// The store files moved aside in the folder, without their -wal, -shm and -journal companions.
std::vector<std::filesystem::path> FilesMovedAside(const TempFolder& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        // The companions of a moved file share its prefix, so without the exclusion one moved
        // store could be counted several times.
        if (name.starts_with("prefs.sqlite3.corrupt-") && !companion) found.push_back(entry.path());
    }
    return found;
}

std::string Garbage(int size, int seed) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Repeatable bytes from 0 to 250 that differ by seed: the first byte is 17 for seed 1 and 34
    // for seed 2. A SQLite file starts with "S", which is 83, so seed 1 cannot pass for one. For
    // the sizes used here the product stays well within int.
    for (int i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 131 + seed * 17) % 251);
    return bytes;
}

TEST(PreferenceStore, UnreadableFileIsMovedAsideWithOneLogLineAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> spoil;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const std::string& path) { prefs_test::WriteBytes(path, Garbage(8192, 1)); }},
        {"garbage with its -wal and -shm",
         [](const std::string& path) {
             // Different seeds give the three files different contents, so a companion moved under
             // the wrong suffix would fail the comparison.
             prefs_test::WriteBytes(path, Garbage(8192, 1));
             prefs_test::WriteBytes(path + "-wal", Garbage(4000, 2));
             prefs_test::WriteBytes(path + "-shm", Garbage(32768, 3));
         }},
        // SQLite would take a -journal left beside the fresh store for a stale one and
        // delete it; it may hold the last pages of the player's progress.
        {"garbage with a hot -journal",
         [](const std::string& path) {
             prefs_test::WriteBytes(path, Garbage(8192, 1));
             prefs_test::WriteBytes(path + "-journal", Garbage(4608, 4));
         }},
        {"negative schema version",
         [](const std::string& path) {
             RawDatabase(path).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
                                    "text_value TEXT) WITHOUT ROWID; PRAGMA user_version = -1;");
         }},
        {"truncated store",
         [](const std::string& path) {
             {
                 // 400 texts of 200 characters make 80000 bytes, enough to fill many pages. The
                 // scope closes the store, and so saves them, before the file is cut in half.
                 auto store = PreferenceStore::OpenFile(path);
                 for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
             }
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         }},
        {"another program's database",
         [](const std::string& path) { RawDatabase(path).Exec("CREATE TABLE other(x);"); }},
        {"store without its table",
         [](const std::string& path) { RawDatabase(path).Exec("CREATE TABLE other(x); PRAGMA user_version = 1;"); }},
        {"directory",
         [](const std::string& path) {
             std::filesystem::create_directory(path);
             // A file inside makes the directory non-empty, so it cannot simply be removed as an
             // empty one.
             prefs_test::WriteBytes(std::filesystem::path(path) / "inside", "kept");
         }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder / "prefs.sqlite3";
        c.spoil(path);
        // Stays empty for the directory case, which has no bytes to compare and so skips the
        // content check further down.
        const std::string before = std::filesystem::is_regular_file(path) ? prefs_test::ReadBytes(path) : "";
        const std::vector<std::string> companions = {"-wal", "-shm", "-journal"};
        std::vector<std::string> companionsBefore;
        // ReadBytes gives an empty string for a file that does not exist, so an empty entry stands
        // for a companion that was not there.
        for (const auto& suffix : companions) companionsBefore.push_back(prefs_test::ReadBytes(path + suffix));
        {
            LogCapture log;
            auto store = PreferenceStore::OpenFile(path);
            ASSERT_EQ(log.lines.size(), 1u) << c.name;
            EXPECT_NE(log.lines[0].find(path), std::string::npos) << c.name << ": " << log.lines[0];
            EXPECT_EQ(log.lines[0].find("newer"), std::string::npos) << c.name << ": " << log.lines[0];
            EXPECT_TRUE(store->IsPersistent()) << c.name;
            // "key1" was written by the truncated case; the fresh store must not offer values from
            // the file it moved aside.
            EXPECT_FALSE(store->HasKey("key1")) << c.name;
            store->SetInt("TotalMoney", 25);
        }
        const auto moved = FilesMovedAside(folder);
        ASSERT_EQ(moved.size(), 1u) << c.name;
        if (!before.empty()) {
            // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of the failure
            // output, which EXPECT_EQ would print.
            EXPECT_TRUE(prefs_test::ReadBytes(moved[0]) == before) << c.name << ": changed when moved";
        }
        // Every companion that was there moved along unchanged; none was left behind.
        for (std::size_t i = 0; i < companions.size(); ++i) {
            if (companionsBefore[i].empty()) continue;
            EXPECT_TRUE(prefs_test::ReadBytes(moved[0].string() + companions[i]) == companionsBefore[i])
                << c.name << ": " << companions[i] << " was not moved along unchanged";
        }
        EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << c.name;
        LogCapture log;
        EXPECT_EQ(PreferenceStore::OpenFile(path)->GetInt("TotalMoney", 0), 25) << c.name;
        // Opening the replacement must be silent, which shows the store accepts the file it made.
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(log.lines.empty()) << c.name << ": " << log.lines.front();
    }
}

TEST(PreferenceStore, CorruptionFoundWhileSavingMovesTheFileAsideAndLosesNothing) {
    TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    auto store = PreferenceStore::OpenFile(path);
    store->SetInt("TotalMoney", 100);
    store->SetString("APP", "id");
    store->CommitFrame();
    {
        // Points the table at a page past the end of the file, as a damaged schema would.
        RawDatabase vandal(path);
        const int version = std::stoi(vandal.Query("PRAGMA schema_version"));
        // Raising schema_version makes other connections read the schema again. Without it the
        // open store could go on using the root page it had already loaded and never meet the
        // damage.
        ASSERT_EQ(vandal.Exec("PRAGMA writable_schema = ON;"
                              "UPDATE sqlite_schema SET rootpage = 9999 WHERE name = 'prefs';"
                              "PRAGMA schema_version = " + std::to_string(version + 1) + ";"),
                  "");
    }
    LogCapture log;
    store->SetInt("TotalMoney", 105);
    // The commit runs into the damage. The frame changed just TotalMoney, yet APP, saved earlier
    // to the damaged file, must also reach the new one, as the reads after reopening check.
    store->CommitFrame();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    EXPECT_EQ(FilesMovedAside(folder).size(), 1u);
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("Level", 2);
    // Closes the store, which saves Level without a commit and shows that the same object keeps
    // saving to the replacement file.
    store.reset();

    auto reopened = PreferenceStore::OpenFile(path);
    EXPECT_EQ(reopened->GetInt("TotalMoney", 0), 105);
    EXPECT_EQ(reopened->GetString("APP", ""), "id");
    EXPECT_EQ(reopened->GetInt("Level", 1), 2);
    // Still the one line from the failed commit: neither closing the store nor reopening the file
    // may add another.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(PreferenceStore, SaveThatFailsIsLoggedOnceAndRetriedByTheNextCommit) {
    TempFolder folder;
    const std::string path = folder / "prefs.sqlite3";
    auto store = PreferenceStore::OpenFile(path);
    store->SetInt("TotalMoney", 1);
    store->CommitFrame();
    LogCapture log;
    {
        // Another process holding the write lock for a few frames.
        RawDatabase other(path);
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so both
        // commits below fail while it is held.
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), "");
        store->SetInt("TotalMoney", 2);
        store->CommitFrame();
        store->SetString("APP", "id");
        store->CommitFrame();
        // Two commits failed but one line is expected: repeated failures must not fill the log
        // frame after frame.
        EXPECT_EQ(log.lines.size(), 1u);
        // Reads give the new value although the file still holds 1.
        EXPECT_EQ(store->GetInt("TotalMoney", 0), 2);
        ASSERT_EQ(other.Exec("COMMIT"), "");
    }
    // No key changed since the last failure, so this commit has to write what both failed frames
    // left: TotalMoney from the first and APP from the second.
    store->CommitFrame();
    EXPECT_EQ(RawDatabase(path).Query("SELECT group_concat(coalesce(int_value, text_value), ' ') "
                                     "FROM (SELECT * FROM prefs ORDER BY key)"),
              "id 2");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(PreferenceStore, PlaceThatCannotBeWrittenRunsOnMemoryWithOneLogLine) {
    TempFolder folder;
    // A plain file where the store's folder should be: no one, not even root, can create
    // the store inside it.
    prefs_test::WriteBytes(folder.Path() / "not-a-folder", "x");
    const std::string path = folder / "not-a-folder/prefs.sqlite3";
    LogCapture log;
    auto store = PreferenceStore::OpenFile(path);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("TotalMoney", 5);
    // A commit on the memory store must stay quiet; the log count below still allows just the line
    // from opening.
    store->CommitFrame();
    EXPECT_EQ(store->GetInt("TotalMoney", 0), 5);
    EXPECT_EQ(log.lines.size(), 1u);
    // The obstacle must be left as it was, not moved aside or replaced to make room for a folder.
    EXPECT_EQ(prefs_test::ReadBytes(folder.Path() / "not-a-folder"), "x");
}

}  // namespace
