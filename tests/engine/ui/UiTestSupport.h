#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/UiRect.h"

namespace ui_test {

inline engine::Canvas* MakeCanvas(engine::World& world) {
    return world.CreateNode("Canvas")->AddComponent<engine::Canvas>();
}

/// A screen node of `size` whose pivot sits at `position` from its anchor (centre by default).
inline engine::UiRect* MakeRect(engine::World& world, engine::Node* parent, const std::string& name, glm::vec2 size,
                                glm::vec2 position = glm::vec2(0.0f), glm::vec2 anchor = glm::vec2(0.5f)) {
    engine::Node* node = world.CreateNode(name, parent);
    auto* rect = node->AddComponent<engine::UiRect>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

/// A button with its own image, counting its presses.
struct CountingButton {
    engine::Button* button = nullptr;
    int presses = 0;
};

inline engine::Button* MakeButton(engine::World& world, engine::Node* parent, const std::string& name, glm::vec2 size,
                                  glm::vec2 position, int& presses) {
    engine::Node* node = MakeRect(world, parent, name, size, position)->GetNode();
    node->AddComponent<engine::Image>();
    auto* button = node->AddComponent<engine::Button>();
    button->onClick.Add([&presses] { ++presses; });
    return button;
}

/// Taps at a screen pixel the way a finger does: down in one frame, up in the next.
inline void Tap(engine::World& world, glm::vec2 pixel) {
    world.GetPointer().Press(pixel);
    world.Step(0.02);
    world.GetPointer().Release(pixel);
    world.Step(0.02);
}

}  // namespace ui_test
