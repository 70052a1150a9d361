#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/LoadError.h"

namespace engine {

/// The scenes of the game by build index, and where its templates are, read from a
/// build-list file: {"type": "build-list", "scenes": ["scenes/home.json", ...],
/// "templates": "templates"}. Paths in the file are relative to the file's folder and
/// are stored resolved.
struct BuildList {
    /// Scene files; the index in this list is the scene's build index.
    std::vector<std::string> scenes;
    /// The template folder; empty when the game has no templates.
    std::string templateFolder;

    /// The file name every asset folder gives its build list.
    static constexpr const char* FileName = "build_list.json";

    /// False with the faults in `errors` when the text is not a valid build list.
    static bool Parse(std::string_view text, const std::string& file, BuildList& out, std::vector<LoadError>& errors);
    static bool Load(const std::string& file, BuildList& out, std::vector<LoadError>& errors);
};

}  // namespace engine
