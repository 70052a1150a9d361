/*
 * Picks the store's path from an explicit argument or the environment, in a fixed order of
 * precedence, then makes its parent folders.
 */
#include "engine/prefs/PreferencePath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// A variable set to nothing reads the same as an unset one, so either falls through to the next
// choice.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path ChoosePath(std::string_view explicitPath) {
    if (!explicitPath.empty()) return std::filesystem::path(explicitPath);
    if (std::string fromEnvironment = Environment("PIZZERIA_PREFS"); !fromEnvironment.empty()) return fromEnvironment;
    // The XDG base-directory rules say a relative XDG_DATA_HOME is invalid and ignored.
    if (std::filesystem::path dataHome = Environment("XDG_DATA_HOME"); dataHome.is_absolute()) {
        return dataHome / "pizzeria" / "prefs.sqlite3";
    }
    if (std::string home = Environment("HOME"); !home.empty()) {
        return std::filesystem::path(home) / ".local" / "share" / "pizzeria" / "prefs.sqlite3";
    }
    return {};
}

}  // namespace

std::string ResolvePreferencePath(std::string_view explicitPath) {
    const std::filesystem::path path = ChoosePath(explicitPath);
    // False for an empty path and for a bare name such as "prefs.sqlite3", which need no folder.
    if (path.has_parent_path()) {
        std::error_code ignored;
        // The error_code overload reports a failure there instead of throwing filesystem_error.
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    return path.string();
}

}  // namespace engine
