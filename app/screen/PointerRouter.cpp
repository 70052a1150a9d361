/*
 * Sends each pointer event either to the ad overlay or to the world's pointer. The choice is made
 * afresh for every event, because a press in the middle of the list may close the ad. worldHeld_
 * and last_ carry an unfinished press from one call to the next.
 */
#include "PointerRouter.h"

#include <glm/common.hpp>

#include "engine/platform/AdOverlay.h"
#include "engine/scene/World.h"

void PointerRouter::Route(const std::vector<PointerEvent>& events, const engine::Viewport& viewport,
                          const engine::AdOverlayLayout& adLayout, engine::World& world, engine::AdOverlay& ads) {
    const glm::vec2 origin(static_cast<float>(viewport.x), static_cast<float>(viewport.y));
    const glm::vec2 size(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    engine::Pointer& pointer = world.GetPointer();
    // Has to come before the loop: while an ad shows, the loop swallows the real release, and the
    // game would stay pressed.
    if (ads.IsShowing() && worldHeld_) {
        pointer.Release(last_);
        worldHeld_ = false;
    }
    for (const PointerEvent& event : events) {
        const glm::vec2 at = glm::clamp(event.position - origin, glm::vec2(0.0f), size);
        // Tested on the unclamped x, as `at` has already been pulled into the column and would
        // make a press on a bar look inside.
        const bool inside = event.position.x >= origin.x && event.position.x <= origin.x + size.x;
        if (ads.IsShowing()) {
            if (event.kind == PointerEvent::Kind::Press && adLayout.closeOffered && adLayout.closeButton.Contains(at))
                ads.Close();
            continue;
        }
        last_ = at;
        switch (event.kind) {
            case PointerEvent::Kind::Press:
                if (!inside) break;
                pointer.Press(at);
                worldHeld_ = true;
                break;
            case PointerEvent::Kind::Move:
                if (worldHeld_) pointer.Move(at);
                break;
            case PointerEvent::Kind::Release:
                if (worldHeld_) pointer.Release(at);
                worldHeld_ = false;
                break;
        }
    }
}
