#include "game/economy/PositionKey.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "engine/scene/Node.h"

namespace {

std::string Coordinate(float value) {
    // The classic locale keeps the point on a device set to German or French; printf would
    // follow the process locale.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2) << value;
    std::string digits = text.str();
    if (digits == "-0.00") digits.erase(0, 1);
    return digits;
}

}  // namespace

std::string PositionKey(const glm::vec3& position) {
    return "(" + Coordinate(position.x) + ", " + Coordinate(position.y) + ", " + Coordinate(position.z) + ")";
}

std::optional<glm::vec3> PositionOfKey(const std::string& key) {
    std::istringstream text(key);
    text.imbue(std::locale::classic());
    glm::vec3 position{0.0f};
    char open = 0, comma1 = 0, comma2 = 0, close = 0;
    text >> open >> position.x >> comma1 >> position.y >> comma2 >> position.z >> close;
    if (!text || open != '(' || comma1 != ',' || comma2 != ',' || close != ')') return std::nullopt;
    if (text.peek() != std::char_traits<char>::eof()) return std::nullopt;
    // Only what PositionKey writes: the same text again.
    if (PositionKey(position) != key) return std::nullopt;
    return position;
}

glm::vec3 RestingPosition(const engine::Node& node) {
    bool scaled = false;
    for (const engine::Node* above = node.Parent(); above && !scaled; above = above->Parent()) {
        scaled = above->LocalScale() != glm::vec3(1.0f);
    }
    // Nothing above is scaled: the world position as the scene graph keeps it, to the bit.
    if (!scaled) return node.Position();
    glm::vec3 position = node.LocalPosition();
    for (const engine::Node* above = node.Parent(); above; above = above->Parent()) {
        position = above->LocalRotation() * position + above->LocalPosition();
    }
    return position;
}
