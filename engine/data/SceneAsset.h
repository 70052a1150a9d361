#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/LoadError.h"
#include "engine/data/SceneDescription.h"
#include "engine/data/TemplateLibrary.h"

namespace engine {

class Node;
class World;

/// A scene read and checked from a scene file ({"type": "scene", "name": ..., "nodes": [...]})
/// and ready to be built any number of times. Holds the template library it was checked
/// against, so its instances and template fields stay valid as long as it lives.
class SceneAsset {
public:
    /// The scene's "name", or the file's stem when it has none.
    const std::string& Name() const { return name_; }
    const std::string& File() const { return file_; }
    const std::vector<NodeDescription>& Roots() const { return roots_; }

    /// Builds every root of the scene into `world` in one step: every component exists,
    /// with its fields set, before any receives OnCreate, and every OnCreate comes before
    /// any first activation. Returns the roots in file order; valid for this frame (a root
    /// may destroy itself at creation, a duplicate singleton say, so keep Handles).
    std::vector<Node*> Instantiate(World& world) const;

    struct Result {
        std::shared_ptr<const SceneAsset> scene;  // nullptr when there is any error
        std::vector<LoadError> errors;
    };
    /// Reads a scene from text; `file` names it in messages. `templates` may be nullptr
    /// when the scene uses none.
    static Result Parse(std::string_view text, const std::string& file, const ComponentRegistry& registry,
                        std::shared_ptr<const TemplateLibrary> templates);
    static Result Load(const std::string& file, const ComponentRegistry& registry, std::shared_ptr<const TemplateLibrary> templates);

private:
    std::string name_;
    std::string file_;
    std::vector<NodeDescription> roots_;
    std::shared_ptr<const TemplateLibrary> templates_;
};

}  // namespace engine
