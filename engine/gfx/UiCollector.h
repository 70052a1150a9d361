#pragma once
#include <glm/vec2.hpp>

#include "engine/gfx/SceneDrawList.h"
#include "engine/gfx/UiDrawList.h"

namespace engine {

class Graphic;
class Node;
class PictureBook;
class World;

/// Turns the screen interface into UiDrawList commands, back to front: first the world
/// labels (images and texts outside any canvas, at their nodes' places as the camera sees
/// them, facing it, farthest first), then every canvas on an active node in the order
/// UiInput hits them in reverse (sort order, then creation), each depth first with
/// children after their parent in sibling order, as UiInput assumes.
///
/// A canvas node's world position is its place on screen in pixels, so each rectangle's
/// corners are its UiRect's local rectangle through its node's placement: moves, scales
/// and rotations (a swinging needle) draw as they are. Screen groups with alpha 0 hide
/// everything under them; other alphas reach the colours through Graphic::DisplayColour.
///
/// World labels are sized by their nodes' world scale: one unit of their rectangle (and
/// of a text's font size) is that many metres, so a label template at scale 0.01 with a
/// rectangle of 200 x 60 stands 2 m wide in the world. A label whose place is on screen but
/// would cross its edge slides in until its outermost rectangle (a bubble, with the text in
/// it) lies whole on screen, so it is never cut.
class UiCollector {
public:
    /// Appends the labels of `scene`, which SceneCollector gathered. Images look as
    /// `pictures` says; without it they are plain rounded rectangles.
    static void CollectWorldLabels(const SceneDrawList& scene, UiDrawList& out, const PictureBook* pictures = nullptr);
    /// Appends every canvas of `world`.
    static void CollectCanvases(const World& world, UiDrawList& out, const PictureBook* pictures = nullptr);
    /// Appends one image or text placed on screen at `origin` with the rectangle's edges
    /// `xAxis` and `yAxis` (pixels); `pixelsPerUnit` scales a text's font size. An image
    /// that covers the whole `screen` is drawn as a plain backdrop.
    static void AddGraphic(const Graphic& graphic, const glm::vec2& origin, const glm::vec2& xAxis, const glm::vec2& yAxis,
                           float pixelsPerUnit, const glm::vec2& screen, UiDrawList& out,
                           const PictureBook* pictures = nullptr);

private:
    static void VisitCanvasNode(const Node& node, float groupAlpha, const glm::vec2& screen, UiDrawList& out,
                                const PictureBook* pictures);
};

/// `text` without rich-text tags (<b>, <color=#fff>, ...), which the screens do not style.
std::string StripRichText(const std::string& text);

}  // namespace engine
