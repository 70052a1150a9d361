#pragma once
#include <string>

#include "engine/data/SceneDescription.h"
#include "engine/scene/Template.h"

namespace engine {

/// An object template read from a template file: a checked node tree with its components
/// and field values. Instantiate it through World::Instantiate like any template; it is
/// created by a TemplateLibrary and valid as long as someone holds it. Field values that
/// name other templates stay resolvable while the library lives.
class DataTemplate final : public Template {
public:
    DataTemplate(std::string name, std::string file) : Template(std::move(name)), file_(std::move(file)) {}

    /// The file the template was read from.
    const std::string& File() const { return file_; }
    const NodeDescription& Root() const { return root_; }

    /// Levels of nodes the template builds, counting an instance of another template as one
    /// level above that template's own: 1 for a lone node. Builders recurse this deep.
    int Depth() const { return depth_; }

    Node* Build(World& world, Node* parent) const override;

    /// Filled once by the library that checked it, before anyone else sees it.
    void SetRoot(NodeDescription root);

private:
    std::string file_;
    NodeDescription root_;
    int depth_ = 1;
};

}  // namespace engine
