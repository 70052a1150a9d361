#pragma once
// Builds checked descriptions into nodes. Internal to engine/data.
#include <vector>

#include "engine/data/SceneDescription.h"

namespace engine {

class Node;
class World;

/// Builds the top-level nodes of one file under `parent` (nullptr: as roots), then sets
/// their fields and their instances' overrides, so that references to any node of the
/// file find it. Sends no notification itself: call it inside World::Instantiate.
std::vector<Node*> BuildFileNodes(World& world, const std::vector<NodeDescription>& tops, Node* parent);

/// The same for a file with one top node (a template).
Node* BuildFileNode(World& world, const NodeDescription& top, Node* parent);

}  // namespace engine
