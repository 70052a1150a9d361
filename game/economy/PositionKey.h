#pragma once
#include <string>

#include <glm/vec3.hpp>

/// The preference key of a placed object: its world position as "(x, y, z)", each with two
/// decimals and a point as separator whatever the locale, e.g. "(2.50, 0.00, -14.00)". A
/// coordinate that rounds to zero is written "0.00", never "-0.00", so that a rounding
/// residue's sign does not give one place two keys.
std::string PositionKey(const glm::vec3& position);
