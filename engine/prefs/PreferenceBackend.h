#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PreferenceValue.h"

// Internal to engine/prefs: the persistence behind PreferenceStore. Game code never
// includes this header; the SQLite implementation keeps every SQLite type in its .cpp.
namespace engine {

/// Everything one frame changed, in the order the keys first changed.
struct PreferenceBatch {
    struct Change {
        std::string_view key;
        /// An Absent value deletes the key.
        const PreferenceValue* value;
    };
    /// Delete every stored key before applying the changes.
    bool deleteAll = false;
    std::vector<Change> changes;
};

/// Outcome of PreferenceBackend::Write.
enum class PreferenceWriteResult {
    /// The batch is stored.
    Written,
    /// Nothing was stored (the reason is logged); the same changes may be retried later.
    Failed,
    /// The file was corrupt and has been replaced by an empty one (logged): the caller must
    /// write every value it holds, not just the batch.
    Recreated,
    /// The store can no longer be written at all (logged); keep running on memory.
    Lost,
};

/// A place that keeps preferences between runs.
class PreferenceBackend {
public:
    virtual ~PreferenceBackend() = default;
    /// Stores the batch atomically: after a crash the place holds either all of it or none.
    virtual PreferenceWriteResult Write(const PreferenceBatch& batch) = 0;
};

using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

/// Opens (or creates) the store file at `path` and fills `values` with what it holds. On
/// failure, logs exactly one line and returns null (run on memory); `values` then holds
/// what a file that can be read but not written holds, else nothing. Only a file found
/// corrupt or foreign is moved aside (with its companions), never deleted.
std::unique_ptr<PreferenceBackend> OpenPreferenceFile(const std::string& path, PreferenceValues& values);

/// A backend that lives in memory but goes through the same storage code as a file, so
/// unit tests exercise it without touching the disk. May return null (memory only).
std::unique_ptr<PreferenceBackend> OpenPreferenceScratch();

}  // namespace engine
