#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Where the preference store file lives, first match wins:
///  1. `explicitPath` when not empty (the command-line option);
///  2. the environment variable PIZZERIA_PREFS (tests and a second profile use their own);
///  3. $XDG_DATA_HOME/pizzeria/prefs.sqlite3 when XDG_DATA_HOME is an absolute path;
///  4. $HOME/.local/share/pizzeria/prefs.sqlite3.
/// Creates the folder that is to hold the file; if that fails, opening the store reports
/// it. Returns an empty path when none of these is set (PreferenceStore::OpenFile then
/// runs on memory and says so).
std::string ResolvePreferencePath(std::string_view explicitPath = {});

}  // namespace engine
