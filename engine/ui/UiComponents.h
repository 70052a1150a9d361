#pragma once
#include "engine/scene/ComponentRegistry.h"

namespace engine {

/// Registers Canvas, UiRect, ScreenGroup, Image, Text and Button under their class names.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
