#include "engine/prefs/MoveAside.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine {

MovedAside MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    std::string aside = base;
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n) aside = base + "-" + std::to_string(n);

    fs::rename(path, aside, error);
    if (error) return {std::string(), error.message()};
    // A -wal or a hot -journal left beside a fresh database would be replayed into it (or
    // deleted by SQLite as stale), so every companion goes along.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!fs::exists(fs::symlink_status(path + suffix, error))) continue;
        fs::rename(path + suffix, aside + suffix, error);
        if (error) {
            return {std::string(), "moved the file to " + aside + " but not its " + suffix + ": " + error.message()};
        }
    }
    return {aside, std::string()};
}

}  // namespace engine
