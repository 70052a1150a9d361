/*
 * Fills the given registry with the interface component types, each bound to a string of its own,
 * so renaming a C++ class does not change its registered name.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas");
    registry.Register<UiRect>("UiRect");
    registry.Register<ScreenGroup>("ScreenGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
}

}  // namespace engine
