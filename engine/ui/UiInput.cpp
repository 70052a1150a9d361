/*
 * Places the canvases, then turns the pointer going down and up into held buttons and presses.
 * Layout runs before the pointer is looked at, so hits are tested against this frame's rectangles.
 * A search takes the canvases front first, finds the last drawn target in a canvas's tree, then
 * climbs to the button that owns it. The held button joins the two halves of a press: it is set on
 * the way down and compared with the button under the pointer on the way up.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

bool BlocksHere(const Node& node) {
    for (const ScreenGroup* group : node.GetComponents<ScreenGroup>()) {
        if (group->Enabled() && !group->blocksInput) return false;
    }
    return true;
}

bool IsTarget(const Node& node) {
    if (!node.GetComponent<UiRect>()) return false;
    if (const Button* button = node.GetComponent<Button>(); button && button->Enabled()) return true;
    for (const Graphic* graphic : node.GetComponents<Graphic>()) {
        if (graphic->Enabled() && graphic->raycastTarget) return true;
    }
    return false;
}

// Depth first in drawing order; the last hit found is the one in front.
void FindLast(const Node& node, const glm::vec2& pixel, Node*& hit) {
    // Returning here drops the whole subtree, so the groups of a node's ancestors need no second
    // look further down.
    if (!node.ActiveInHierarchy() || !BlocksHere(node)) return;
    // Children are visited whether or not this node was hit, so a child that sticks out of its
    // parent's rectangle can still be found.
    if (IsTarget(node) && node.GetComponent<UiRect>()->ContainsScreenPoint(pixel)) hit = const_cast<Node*>(&node);
    for (const Node* child : node.Children()) FindLast(*child, pixel, hit);
}

std::vector<Canvas*> CanvasesFrontFirst(const World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
        if (canvas->Enabled()) canvases.push_back(canvas);
    }
    // Stable and reversed: among equal orders the later created is in front.
    std::reverse(canvases.begin(), canvases.end());
    // For example, A, B and C listed in that order with sort orders 0, 1 and 0 are reversed to C,
    // B, A and sorted to B, C, A.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
    return canvases;
}

void FollowFrames(Node& node) {
    for (UiRect* rect : node.GetComponents<UiRect>()) rect->FollowFrame();
    for (Node* child : node.Children()) FollowFrames(*child);
}

}  // namespace

Node* UiInput::Raycast(const World& world, const glm::vec2& pixel) {
    for (const Canvas* canvas : CanvasesFrontFirst(world)) {
        Node* hit = nullptr;
        FindLast(*canvas->GetNode(), pixel, hit);
        if (hit) return hit;
    }
    return nullptr;
}

Button* UiInput::ButtonAt(const World& world, const glm::vec2& pixel) {
    Node* hit = Raycast(world, pixel);
    for (Node* node = hit; node; node = node->Parent()) {
        if (Button* button = node->GetComponent<Button>(); button && button->Enabled()) return button;
    }
    return nullptr;
}

void UiInput::LayOut(World& world) { LayOut(world.FindObjectsOfType<Canvas>(true)); }

const std::vector<Canvas*>& UiInput::Canvases(World& world) {
    // The list is keyed by the generation alone and not by the world, so one UiInput must keep to
    // one world.
    if (!canvasesKnown_ || canvasesGeneration_ != Canvas::Generation()) {
        canvases_ = world.FindObjectsOfType<Canvas>(true);
        canvasesGeneration_ = Canvas::Generation();
        canvasesKnown_ = true;
    }
    return canvases_;
}

void UiInput::LayOut(const std::vector<Canvas*>& canvases) {
    for (Canvas* canvas : canvases) {
        if (!canvas->GetNode()->ActiveInHierarchy()) {
            // An inactive canvas is not followed, so it is marked to have its nodes caught up once
            // it is active again.
            canvas->layoutDirty_ = true;
            continue;
        }
        // Following is idempotent: with the canvas size and every rectangle under it as they
        // were at the last pass, nothing would move; nor would placing the canvas, with its
        // inputs and node as they were.
        if (!canvas->layoutDirty_ && canvas->InPlace()) continue;
        canvas->LayOut();
        const glm::vec2 size = canvas->Size();
        if (canvas->layoutDirty_ || size != canvas->laidOutSize_) {
            // Cleared before the walk, so that a mark made during it would last until the next
            // pass.
            canvas->layoutDirty_ = false;
            canvas->laidOutSize_ = size;
            FollowFrames(*canvas->GetNode());
        }
        // Noted after LayOut, so that the version kept includes the canvas's own move; noted
        // earlier, InPlace would fail next frame.
        canvas->NotePlaced();
    }
}

void UiInput::OnFrameStart(World& world) {
    LayOut(Canvases(world));
    const Pointer& pointer = world.GetPointer();
    if (pointer.WentDown()) {
        if (Button* previous = held_.Get()) previous->SetHeld(false);
        Button* button = ButtonAt(world, pointer.Position());
        // A button that cannot be pressed leaves nothing held, so the matching release does
        // nothing.
        held_ = button && button->CanBePressed() ? button : nullptr;
        if (Button* held = held_.Get()) held->SetHeld(true);
    }
    // Tested after the down and not instead of it: when both come in one frame, the button is held
    // and released in that order.
    if (pointer.WentUp()) {
        Button* button = held_.Get();
        // Cleared before Press, so code run by the press finds no held button.
        held_ = nullptr;
        if (!button) return;
        button->SetHeld(false);
        if (ButtonAt(world, pointer.Position()) == button) button->Press();
    }
}

}  // namespace engine
