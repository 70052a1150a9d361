#include "engine/data/DataTemplate.h"

#include "engine/data/SceneBuilder.h"

namespace engine {

Node* DataTemplate::Build(World& world, Node* parent) const { return BuildFileNode(world, root_, parent); }

}  // namespace engine
