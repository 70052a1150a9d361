#pragma once
#include "app/Options.h"

namespace engine {
class ComponentRegistry;
}

/// Where a headless run keeps its preferences.
enum class HeadlessStore {
    Profile,  ///< the store file `--profile` names (ProfileStorePath)
    Memory,   ///< preferences for the run's life only, where there is no store to open
};

/// `pizzeria --headless ...`: one run as the options say (see PlayHeadless), its story
/// and summary on standard output, the progress bar on standard error, and the report,
/// plot and recording written where asked. Returns the process exit status: 1 when the
/// game or the level could not start, a recording could not be read or a file could not
/// be written. `store`: Memory where there is no store to open (node).
int RunHeadlessCommand(const Options& options, const engine::ComponentRegistry& registry,
                       HeadlessStore store = HeadlessStore::Profile);

/// The store file that `--profile` names: the path itself, or prefs.sqlite3 inside it
/// when it is a folder; the default place when it is empty.
std::string ProfileStorePath(const std::string& profile);
