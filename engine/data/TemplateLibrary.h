#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataTemplate.h"
#include "engine/data/LoadError.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

/// The object templates of the game by name, read from template files
/// ({"type": "template", "name": ..., "root": {...}}). Templates may contain instances of
/// other templates (not of themselves) and name any template, themselves included, in
/// fields. A template with any fault, or built on one with a fault, is left out and its
/// faults are reported; the others load. Immutable once loaded.
class TemplateLibrary {
public:
    struct Source {
        std::string file;
        std::string text;
    };

    /// Reads templates from texts; `file` names each in messages.
    static std::shared_ptr<const TemplateLibrary> Load(const std::vector<Source>& sources, const ComponentRegistry& registry,
                                                       std::vector<LoadError>& errors);
    /// Reads every *.json file of a folder (not its sub-folders), in name order. A missing
    /// folder is an error; an empty one gives an empty library.
    static std::shared_ptr<const TemplateLibrary> LoadFolder(const std::string& folder, const ComponentRegistry& registry,
                                                             std::vector<LoadError>& errors);
    /// The same, for a list of files.
    static std::shared_ptr<const TemplateLibrary> LoadFiles(const std::vector<std::string>& files, const ComponentRegistry& registry,
                                                            std::vector<LoadError>& errors);

    /// The template of that name, or nullptr when there is none or it failed to load.
    std::shared_ptr<const DataTemplate> Find(std::string_view name) const;
    /// The file of a template that failed to load, or nullptr when `name` did not fail.
    const std::string* FailedFile(std::string_view name) const;
    /// Names of the loaded templates, sorted.
    std::vector<std::string> Names() const;
    std::size_t Size() const { return templates_.size(); }

private:
    std::map<std::string, std::shared_ptr<const DataTemplate>, std::less<>> templates_;
    std::map<std::string, std::string, std::less<>> failed_;
};

}  // namespace engine
