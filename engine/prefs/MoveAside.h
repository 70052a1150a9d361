#pragma once
#include <string>

// Internal to engine/prefs.
namespace engine {

/// Where MoveAside put a file.
struct MovedAside {
    /// The new path of the file; empty when it could not be moved.
    std::string path;
    /// Why it could not be moved; empty on success.
    std::string error;
};

/// Renames a broken store file, and the -wal, -shm and -journal beside it, to
/// "<path>.corrupt-YYYYMMDD-HHMMSS" (local time; "-2", "-3"... appended when taken), so
/// that a fresh store can start in its place while nothing is ever deleted.
MovedAside MoveAside(const std::string& path);

}  // namespace engine
