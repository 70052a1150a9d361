#pragma once
#include <optional>
#include <string>

#include <glm/vec3.hpp>

namespace engine {
class Node;
}

/// The preference key of a placed object: its world position as "(x, y, z)", each with two
/// decimals and a point as separator whatever the locale, e.g. "(2.50, 0.00, -14.00)". A
/// coordinate that rounds to zero is written "0.00", never "-0.00", so that a rounding
/// residue's sign does not give one place two keys.
std::string PositionKey(const glm::vec3& position);
/// The position a key names; nothing when `key` is not of the form PositionKey writes.
std::optional<glm::vec3> PositionOfKey(const std::string& key);

/// Where `node` stands once everything above it has grown to its laid-out size: its world
/// position with the scale of every ancestor taken as 1. A bought item grows out of the
/// floor from scale 0, and a key taken from its transform meanwhile would name the spot it
/// grew from or a place on the way; items are laid out at unit scale, so at rest this is
/// the world position itself.
glm::vec3 RestingPosition(const engine::Node& node);
