#pragma once
// Reads scene and template documents into checked descriptions. Internal to engine/data.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/LoadError.h"
#include "engine/data/SceneDescription.h"

namespace engine {

/// Where a document's template names are looked up.
class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    /// A template to build an instance of: fully checked, or nullptr with `why`.
    virtual std::shared_ptr<const DataTemplate> ForInstance(const std::string& name, std::string& why) = 0;
    /// A template a field names; it may still be being checked (a template may name itself).
    virtual std::shared_ptr<const DataTemplate> ForField(const std::string& name, std::string& why) = 0;
};

/// The "type" of a document ("scene", "template", "build-list"), or empty when it has none.
std::string DocumentType(const nlohmann::json& document);

/// Reads a scene document: {"type": "scene", "name": ..., "nodes": [...]}. Every fault goes
/// to `diagnostics`; the result is usable only when there was none.
void ParseSceneDocument(const nlohmann::json& document, const ComponentRegistry& registry, TemplateSource& templates,
                        Diagnostics& diagnostics, std::string& name, std::vector<NodeDescription>& roots);

/// Reads a template document: {"type": "template", "name": ..., "root": {...}}.
void ParseTemplateDocument(const nlohmann::json& document, const ComponentRegistry& registry, TemplateSource& templates,
                           Diagnostics& diagnostics, NodeDescription& root);

}  // namespace engine
