#include "engine/data/DataTemplate.h"

#include <algorithm>

#include "engine/data/SceneBuilder.h"

namespace engine {
namespace {

// Bounded by the parser: a file nests at most so deep, and an instanced template's depth
// is already known.
int DepthOf(const NodeDescription& node) {
    if (node.instanceOf) return 1 + node.instanceOf->Depth();
    int deepest = 0;
    for (const NodeDescription& child : node.children) deepest = std::max(deepest, DepthOf(child));
    return 1 + deepest;
}

}  // namespace

void DataTemplate::SetRoot(NodeDescription root) {
    root_ = std::move(root);
    depth_ = DepthOf(root_);
}

Node* DataTemplate::Build(World& world, Node* parent) const { return BuildFileNode(world, root_, parent); }

}  // namespace engine
