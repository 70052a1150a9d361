#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/PreferenceValue.h"

namespace engine {

class PreferenceBackend;
struct PreferenceBatch;

/// The game's persistent preferences: 32-bit integers and texts under text keys, in one key
/// space (a key holds either kind; reading the other kind gives the caller's default, and a
/// write of either kind replaces what the key held).
///
/// Every value lives in memory, loaded once at open, so reads and writes cost a map lookup
/// and a write is visible to the next read at once. The frame loop calls CommitFrame() at
/// the end of each frame; it saves each key changed in that frame once, with its last
/// value, in one transaction. A crash of the process therefore loses at most the writes of
/// the frame in progress, and the file always holds every key as of one completed frame.
///
/// Problems with the file never reach the caller: a file SQLite finds corrupt (or that is
/// not this game's store) is logged, moved aside under a timestamped name and replaced by a
/// fresh store; a file that can be read but not written is loaded and played on memory
/// (one warning); one that cannot be read is left alone and the store starts empty on
/// memory (one error). A save that fails (a full disk) is logged once and retried every
/// frame until it succeeds. Main thread only.
class PreferenceStore {
public:
    /// Opens the store file at `path` (see ResolvePreferencePath), creating it if missing.
    /// Never fails: on trouble it logs one line and returns a store that works on memory.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::string& path);
    /// A store that starts empty and is forgotten when destroyed; for tests and tools.
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    /// Saves the frame in progress (as CommitFrame) before closing; logs an error when
    /// that save fails, since those changes are then lost.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The integer under `key`, or `defaultValue` when the key is missing or holds a text.
    /// A text that spells a 32-bit integer in plain decimal (a hand-edited store) reads as
    /// that number, with one warning per key.
    int GetInt(std::string_view key, int defaultValue) const;
    /// Stores an integer under `key`, replacing a text stored there.
    void SetInt(std::string_view key, int value);
    /// The text under `key`, or `defaultValue` when the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    /// Stores a text under `key` (any bytes, empty included), replacing an integer there.
    void SetString(std::string_view key, std::string_view value);
    /// True when `key` holds a value of either kind.
    bool HasKey(std::string_view key) const;
    /// Removes `key` (and its value); nothing happens when it is missing.
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();
    /// Every key that holds a value, in key order, with its value: a copy of the store as
    /// the game reads it now (what is not yet committed included).
    std::vector<std::pair<std::string, PreferenceValue>> Snapshot() const;

    /// Saves what changed since the last commit, in one transaction; does nothing when
    /// nothing changed. A save that fails is logged and retried by the next commit.
    void CommitFrame();
    /// True while changes wait in memory that a store saving to a file has not saved yet;
    /// right after CommitFrame, exactly when that commit failed. Such changes are lost if
    /// the process ends before a commit succeeds.
    bool HasUnsavedChanges() const;

    /// The file path given at open; empty for a store opened in memory.
    const std::string& Path() const { return path_; }
    /// True while commits reach the file; false for memory stores and after a fallback.
    bool IsPersistent() const;

private:
    struct Entry {
        PreferenceValue value;
        bool dirty = false;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    explicit PreferenceStore(std::string path);
    Entries::iterator FindOrAdd(std::string_view key);
    void MarkDirty(Entries::iterator entry);
    void MarkAllDirty();
    void ForgetChanges();

    std::string path_;
    std::unique_ptr<PreferenceBackend> backend_;
    Entries entries_;
    // Keys changed since the last commit, in the order they first changed; Absent values
    // stay in entries_ as deletions until they are committed.
    std::vector<Entries::iterator> dirty_;
    bool deleteAll_ = false;
    // The list handed to the backend, kept between commits so that a frame's save
    // allocates nothing of its own; emptied and filled again by every commit.
    std::unique_ptr<PreferenceBatch> batch_;
    // Keys whose text GetInt has warned about, so that a loop reading them warns once.
    mutable std::vector<std::string> textReadAsInt_;
};

}  // namespace engine
