/*
 * Lays JSON out as text and puts it in the old file's place only once the text on disk has passed
 * the check. Layout walks the document recursively and asks Inline for the one-line form of each
 * value before deciding whether to break it up. WriteCheckedScene saves the result beside the
 * target, has that copy checked, and renames it over the target last.
 */
#include "app/tools/SceneFileWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/data/CheckScene.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr std::size_t LineWidth = 120;

std::string Inline(const Json& value) {
    if (!value.is_structured() || value.empty()) return value.dump();
    std::string text = value.is_object() ? "{" : "[";
    for (auto item = value.begin(); item != value.end(); ++item) {
        if (item != value.begin()) text += ", ";
        if (value.is_object()) text += Json(item.key()).dump() + ": ";
        text += Inline(*item);
    }
    return text + (value.is_object() ? "}" : "]");
}

// `column` is where the value's text starts, after indentation and key. A top-level member with
// the key "name" starts at 2 + 8 = 10, so an object or array whose one-line form takes 110 bytes
// stays whole, and one of 111 is broken up.
void Layout(const Json& value, std::size_t indent, std::size_t column, std::string& out) {
    const std::string flat = Inline(value);
    if (!value.is_structured() || value.empty() || column + flat.size() <= LineWidth) {
        out += flat;
        return;
    }
    out += value.is_object() ? "{\n" : "[\n";
    for (auto item = value.begin(); item != value.end(); ++item) {
        if (item != value.begin()) out += ",\n";
        out.append(indent + 2, ' ');
        std::string key = value.is_object() ? Json(item.key()).dump() + ": " : "";
        out += key;
        Layout(*item, indent + 2, indent + 2 + key.size(), out);
    }
    out += '\n';
    out.append(indent, ' ');
    out += value.is_object() ? '}' : ']';
}

}  // namespace

bool WriteCheckedScene(const Json& document, const std::string& file, const std::string& assetFolder,
                       const engine::ComponentRegistry& registry, const char* command, std::ostream& out) {
    const std::string temporary = file + ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        std::string text;
        Layout(document, 0, 0, text);
        stream << text << '\n';
        // Flushing here brings out a write error, such as a full disk, before the check reads the
        // file.
        if (!stream.flush()) {
            out << command << ": cannot write " << temporary << '\n';
            return false;
        }
    }
    std::error_code failure;
    std::ostringstream report;
    if (engine::CheckSceneFiles({temporary}, registry, report, assetFolder) != 0) {
        out << command << ": the rewritten scene would not pass check-scene; nothing was changed:\n" << report.str();
        fs::remove(temporary, failure);
        return false;
    }
    fs::rename(temporary, file, failure);
    if (failure) {
        fs::remove(temporary, failure);
        out << command << ": cannot replace " << file << ": " << failure.message() << '\n';
        return false;
    }
    return true;
}
