#pragma once
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

namespace testing_support {

/// The game's own asset folder in the source tree.
inline const std::string GameAssets = std::string(PIZZERIA_SOURCE_DIR) + "/assets";

/// A registry that knows every component the game's files may name.
inline const engine::ComponentRegistry& GameRegistry() {
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        RegisterGameComponents(made);
        return made;
    }();
    return registry;
}

}  // namespace testing_support
