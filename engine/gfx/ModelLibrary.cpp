/*
 * Loads a folder's .glb files into a list of models sorted by name. LoadFolder passes each model
 * it can read to Add, which keeps the order that Find's binary search relies on; a file that fails
 * costs a warning and is left out.
 */
#include "engine/gfx/ModelLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

ModelLibrary ModelLibrary::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    ModelLibrary library;
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored)) {
        Log::Warning("models: no folder " + folder + "; things are drawn without their models");
        return library;
    }
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".glb") paths.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes loading and warnings come in the same order
    // each time.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        Model model;
        std::string error;
        if (LoadModel(path, model, error)) library.Add(std::move(model));
        else Log::Warning("models: " + error);
    }
    return library;
}

int ModelLibrary::Find(const std::string& name) const {
    const auto found = std::lower_bound(models_.begin(), models_.end(), name,
                                        [](const Model& model, const std::string& key) { return model.name < key; });
    return found != models_.end() && found->name == name ? static_cast<int>(found - models_.begin()) : -1;
}

// A model of the same name is replaced in place. Inserting a new one shifts those after it, so
// indices from Find may be stale afterwards.
void ModelLibrary::Add(Model model) {
    const auto at = std::lower_bound(models_.begin(), models_.end(), model.name,
                                     [](const Model& m, const std::string& key) { return m.name < key; });
    if (at != models_.end() && at->name == model.name) *at = std::move(model);
    else models_.insert(at, std::move(model));
}

}  // namespace engine
