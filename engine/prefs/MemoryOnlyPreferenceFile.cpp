// The browser build's persistence: none yet. The toolchain for it has no SQLite, and a
// store backed by the browser's own storage comes with the web build; until then a web
// run keeps its preferences for the length of the page only.
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceBackend.h"

namespace engine {

std::unique_ptr<PreferenceBackend> OpenPreferenceFile(const std::string& path, PreferenceValues&) {
    Log::Warning("prefs: this build cannot keep files; " + path +
                 " is not read and preferences are kept in memory only");
    return nullptr;
}

std::unique_ptr<PreferenceBackend> OpenPreferenceScratch() { return nullptr; }

}  // namespace engine
