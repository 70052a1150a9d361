/*
 * Turns a build list into scene paths and a template folder, resolved against the folder of the
 * list itself. Load reads the text and hands it to Parse, which gathers faults in a Diagnostics
 * and carries on after a bad entry, so one pass reports several. The result is built in a local
 * list and moved to the caller only when no fault was found; otherwise the faults are appended to
 * the caller's errors and its list stays as it was.
 */
#include "engine/data/BuildList.h"

#include <filesystem>

#include "engine/data/DocumentParser.h"
#include "engine/data/JsonText.h"

namespace engine {

bool BuildList::Parse(std::string_view text, const std::string& file, BuildList& out, std::vector<LoadError>& errors) {
    Diagnostics diagnostics(file);
    const nlohmann::json document = ParseJsonText(text, diagnostics);
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // With the list at assets/build_list.json, "scenes/../home.json" becomes assets/home.json. An
    // absolute path replaces the folder altogether.
    auto resolve = [&folder](const std::string& relative) { return (folder / relative).lexically_normal().string(); };
    BuildList list;
    if (!document.is_discarded()) {
        if (DocumentType(document) != "build-list") {
            diagnostics.Error(document.is_object() ? "/type" : "", "expected an object with \"type\": \"build-list\"");
        } else {
            for (const auto& [key, value] : document.items()) {
                if (key != "type" && key != "scenes" && key != "templates") {
                    diagnostics.Error(JsonPathJoin("", key), "unknown key \"" + key + "\"; a build list has type, scenes, templates");
                }
            }
            auto scenes = document.find("scenes");
            if (scenes == document.end() || !scenes->is_array()) {
                diagnostics.Error("/scenes", "expected an array of scene files, build index 0 first");
            } else {
                for (std::size_t i = 0; i < scenes->size(); ++i) {
                    if ((*scenes)[i].is_string()) list.scenes.push_back(resolve((*scenes)[i].get<std::string>()));
                    else diagnostics.Error(JsonPathJoin("/scenes", i), "expected a scene file path");
                }
            }
            // Unlike scenes, this key may be left out; templateFolder then stays empty, which
            // means the game has no templates.
            if (auto templates = document.find("templates"); templates != document.end()) {
                if (templates->is_string()) list.templateFolder = resolve(templates->get<std::string>());
                else diagnostics.Error("/templates", "expected the path of the template folder");
            }
        }
    }
    if (diagnostics.Count() > 0) {
        for (LoadError& error : diagnostics.TakeErrors()) errors.push_back(std::move(error));
        return false;
    }
    out = std::move(list);
    return true;
}

bool BuildList::Load(const std::string& file, BuildList& out, std::vector<LoadError>& errors) {
    std::string text;
    std::string why;
    if (!ReadTextFile(file, text, why)) {
        errors.push_back({file, "", why, 0, 0});
        return false;
    }
    return Parse(text, file, out, errors);
}

}  // namespace engine
