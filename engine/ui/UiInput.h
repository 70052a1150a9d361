#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class Button;
class Canvas;
class Node;
class World;

/// Lays out the canvases and routes the pointer to buttons, at the start of every frame
/// (right after input is latched). Add it once: `world.AddSystem<UiInput>()`.
///
/// What a pointer position hits: among the canvases on active nodes, front first (sort
/// order, then creation), the last drawn (depth first, children after their parent, in
/// sibling order) screen node under it that has a UiRect and an enabled Graphic with
/// raycastTarget or a Button, on an active node, outside any screen group that does not
/// block input. So a hidden group in front lets the press through to what lies behind.
/// The press belongs to the nearest Button on the hit node or above it; if that button
/// cannot be pressed (not interactable, or in a group that is not), the press is taken and
/// goes nowhere. A button is pressed when the pointer goes down on it and comes up on it.
class UiInput final : public WorldSystem {
public:
    void OnFrameStart(World& world) override;

    /// The node a press at `pixel` would hit, or nullptr when it hits no screen node.
    static Node* Raycast(const World& world, const glm::vec2& pixel);
    /// The button a press at `pixel` would belong to (pressable or not), or nullptr.
    static Button* ButtonAt(const World& world, const glm::vec2& pixel);
    /// Lays out every canvas for the current screen size and keeps every screen node at
    /// its anchored position. Only the canvases whose size changed, or under which a
    /// rectangle changed (see Canvas::MarkLayoutDirtyAt), or that were off the active
    /// hierarchy since the last pass, have their screen nodes followed.
    static void LayOut(World& world);

    /// The button the pointer went down on and still holds, if any.
    Button* HeldButton() const { return held_.Get(); }

private:
    static void LayOut(const std::vector<Canvas*>& canvases);
    /// The world's live canvases (active or not), in the order the world lists them, as
    /// last found: looked for again only when a canvas was made or destroyed, since the
    /// layout pass runs every frame.
    const std::vector<Canvas*>& Canvases(World& world);

    Handle<Button> held_;
    std::vector<Canvas*> canvases_;
    std::uint64_t canvasesGeneration_ = 0;
    bool canvasesKnown_ = false;
};

}  // namespace engine
