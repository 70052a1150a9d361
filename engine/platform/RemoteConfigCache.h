#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "engine/platform/RemoteValue.h"

namespace engine {

/// The remote configuration service's own file of activated values, so that the next
/// launch starts from them as a platform service's cache does.
class RemoteConfigCache {
public:
    struct Contents {
        RemoteValues values;
        std::chrono::system_clock::time_point fetchTime;
    };

    /// What `path` holds; nothing when there is no file yet. A broken file is logged and
    /// reads as nothing, so the service starts from its defaults.
    static std::optional<Contents> Load(const std::string& path);
    /// Replaces the file's contents as a whole (written beside it, then renamed, so a
    /// crash never leaves half a file). Returns false, and logs why, when it cannot.
    static bool Save(const std::string& path, const Contents& contents);
};

}  // namespace engine
