/*
 * Stores fetched remote values on disk as one JSON object that pairs them with their fetch time in
 * milliseconds. Save turns the values into text with RemoteConfigDocument::Write, and Load passes
 * them back through RemoteConfigDocument::Parse, so the rules for single values live in one place.
 * Content that cannot be used is logged and read as nothing, while a file that cannot be opened is
 * passed over silently.
 */
#include "engine/platform/RemoteConfigCache.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigDocument.h"

namespace engine {
namespace {

using Json = nlohmann::json;

std::optional<RemoteConfigCache::Contents> Broken(const std::string& path, const std::string& why) {
    Log::Warning("remote config: ignoring the cache " + path + ": " + why);
    return std::nullopt;
}

}  // namespace

std::optional<RemoteConfigCache::Contents> RemoteConfigCache::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    const Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) return Broken(path, "not a JSON object");
    const auto values = document.find("values");
    const auto fetchTime = document.find("fetchTimeMs");
    if (values == document.end() || fetchTime == document.end() || !fetchTime->is_number_integer()) {
        return Broken(path, "\"values\" or \"fetchTimeMs\" missing");
    }
    // No defaults or ranges are given here, so a value's type and limits are not checked against
    // the game's; only entries that are no single value, such as null, drop out.
    auto parsed = RemoteConfigDocument::Parse(values->dump(), {});
    if (!parsed.ok) return Broken(path, parsed.error);
    Contents contents;
    contents.values = std::move(parsed.values);
    contents.fetchTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(fetchTime->get<std::int64_t>()));
    return contents;
}

bool RemoteConfigCache::Save(const std::string& path, const Contents& contents) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(contents.fetchTime.time_since_epoch()).count();
    Json document = Json::object();
    document["fetchTimeMs"] = static_cast<std::int64_t>(milliseconds);
    document["values"] = Json::parse(RemoteConfigDocument::Write(contents.values));
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << document.dump(2) << '\n';
        // The flush brings out write errors that buffering would hide, and the end of this block
        // closes the file before the rename.
        if (!file.flush()) {
            Log::Warning("remote config: cannot write the cache " + temporary);
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        Log::Warning("remote config: cannot replace the cache " + path);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
