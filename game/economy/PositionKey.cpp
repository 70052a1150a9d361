#include "game/economy/PositionKey.h"

#include <iomanip>
#include <locale>
#include <sstream>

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
