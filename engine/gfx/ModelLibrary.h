#pragma once
#include <string>
#include <vector>

#include "engine/gfx/Model.h"

namespace engine {

/// The game's models, read once from a folder of .glb files and found by file name
/// (without ".glb"). Indices are stable for the library's life and ordered by name.
class ModelLibrary {
public:
    /// Reads every .glb file of `folder`. A file that does not load is logged with the
    /// reason and left out; the others stay usable. A missing folder gives an empty library.
    static ModelLibrary LoadFolder(const std::string& folder);

    /// The index of the model `name`, or -1.
    int Find(const std::string& name) const;
    const Model& At(std::size_t index) const { return models_[index]; }
    std::size_t Count() const { return models_.size(); }

    /// Adds a model (tests, tools); a model of the same name is replaced.
    void Add(Model model);

private:
    std::vector<Model> models_;
};

}  // namespace engine
