#include "engine/gfx/UiCollector.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/gfx/PictureBook.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

constexpr float Invisible = 0.002f;
// A node without a UiRect draws as a square of this many units, centred on it.
constexpr float DefaultRectSide = 100.0f;

Rect LocalRectOf(const Node& node) {
    if (const auto* rect = node.GetComponent<UiRect>()) return rect->LocalRect();
    if (const auto* canvas = node.GetComponent<Canvas>()) return {-canvas->Size() * 0.5f, canvas->Size() * 0.5f};
    return {glm::vec2(-DefaultRectSide * 0.5f), glm::vec2(DefaultRectSide * 0.5f)};
}

float Luminance(const glm::vec4& colour) { return 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b; }

// A switch's knob at the end of its state and the state's word beside it.
void AddToggleKnob(bool on, const glm::vec2& origin, const glm::vec2& xAxis, const glm::vec2& yAxis, float alpha,
                   UiDrawList& out) {
    const float length = glm::length(xAxis);
    const float side = std::min(length, glm::length(yAxis));
    if (length <= side) return;  // no room beside a knob
    const glm::vec2 along = xAxis / length;
    const glm::vec2 up = glm::normalize(yAxis + glm::vec2(0.0f, 1e-6f));
    const float inset = side * 0.1f;
    const float knob = side - 2.0f * inset;
    const glm::vec2 knobAt = origin + along * (on ? length - inset - knob : inset) + up * inset;
    UiCommand& disc = out.AddQuad(knobAt, along * knob, up * knob, {1.0f, 1.0f, 1.0f, alpha});
    disc.shape = UiShape::Ellipse;
    const glm::vec2 wordAt = origin + along * (on ? 0.0f : side);
    out.AddText(wordAt, along * (length - side), yAxis, {1.0f, 1.0f, 1.0f, alpha}, on ? "ON" : "OFF", side * 0.36f,
                TextAlignment::Centre);
}

void AddImage(const Image& image, const glm::vec2& origin, const glm::vec2& xAxis, const glm::vec2& yAxis,
              const glm::vec2& screen, const PictureBook* pictures, UiDrawList& out) {
    static const PictureStyle plain = [] {
        PictureStyle style;
        style.shape = UiShape::Rounded;
        style.cornerFraction = 0.15f;
        return style;
    }();
    PictureStyle style = pictures ? pictures->StyleOf(image.picture) : (image.picture.empty() ? PictureStyle{} : plain);
    if (glm::length(xAxis) >= screen.x - 1.0f && glm::length(yAxis) >= screen.y - 1.0f) {
        // A backdrop over the whole screen has no corners to round and nothing to float over.
        style.shape = UiShape::Rect;
        style.dropShadow = false;
    }
    const bool leftWhite = image.Colour() == glm::vec4(1.0f);
    glm::vec4 colour = (leftWhite && style.defaultColour.a > 0.0f ? style.defaultColour : image.Colour()) * image.Tint();
    colour.a *= ScreenGroup::AlphaAt(*image.GetNode());
    if (colour.a <= Invisible) return;
    const float side = std::min(glm::length(xAxis), glm::length(yAxis));
    if (style.dropShadow && style.plate) {
        // A soft shadow a little below: buttons and panels seem to float over the game.
        const glm::vec2 drop = -glm::normalize(yAxis + glm::vec2(0.0f, 1e-6f)) * side * 0.06f;
        UiCommand& shadow = out.AddQuad(origin + drop, xAxis, yAxis, {0.1f, 0.05f, 0.0f, 0.28f * colour.a});
        shadow.shape = style.shape;
        shadow.cornerRadius = style.cornerFraction * side;
        shadow.blur = side * 0.08f;
        shadow.fill = image.fillMethod;
        shadow.fillAmount = image.FillAmount();
    }
    if (style.plate) {
        UiCommand& quad = out.AddQuad(origin, xAxis, yAxis, colour);
        quad.shape = style.shape;
        quad.cornerRadius = style.cornerFraction * side;
        quad.fill = image.fillMethod;
        quad.fillAmount = image.FillAmount();
    }
    if (style.icon >= 0 && pictures) {
        // A square in the middle, turned and scaled with the rectangle.
        const glm::vec2 across = xAxis / std::max(glm::length(xAxis), 1e-6f);
        const glm::vec2 up = yAxis / std::max(glm::length(yAxis), 1e-6f);
        const float iconSide = side * style.iconScale;
        const glm::vec2 centre = origin + (xAxis + yAxis) * 0.5f;
        // Icons keep their own colours (white on a plate, a note's green); only the
        // image's fading reaches them.
        const glm::vec4 ink(1.0f, 1.0f, 1.0f, colour.a);
        UiCommand& icon = out.AddQuad(centre - (across + up) * iconSide * 0.5f, across * iconSide, up * iconSide, ink);
        icon.kind = UiCommand::Kind::Icon;
        pictures->IconRect(style.icon, icon.uvMin, icon.uvMax);
    }
    if (style.toggle != PictureStyle::Switch::None) AddToggleKnob(style.toggle == PictureStyle::Switch::On, origin, xAxis, yAxis, colour.a, out);
}

// The outermost screen rectangle a world label belongs to: a bubble for its text, a price
// tag for its label and bar.
const Node& LabelRoot(const Node& node) {
    const Node* root = &node;
    while (root->Parent() && root->Parent()->GetComponent<UiRect>()) root = root->Parent();
    return *root;
}

// How far a world label has to slide to lie whole on screen, measured on its outermost
// rectangle so that everything drawn in it slides together. Only a label whose own place is
// on screen slides: one whose thing is out of view stays out with it rather than pointing
// at nothing from the edge. A label larger than the screen keeps its lower-left edge in view.
glm::vec2 SlideOnScreen(const Node& root, const glm::mat4& viewProjection, float tanHalf, const glm::vec2& screen) {
    const glm::vec4 clip = viewProjection * glm::vec4(root.Position(), 1.0f);
    if (clip.w <= 1e-3f) return glm::vec2(0.0f);
    const glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
    if (at.x < 0.0f || at.y < 0.0f || at.x > screen.x || at.y > screen.y) return glm::vec2(0.0f);
    const float pixelsPerUnit = root.LossyScale().x * screen.y / (2.0f * clip.w * tanHalf);
    const Rect local = LocalRectOf(root);
    const glm::vec2 low = at + local.min * pixelsPerUnit;
    const glm::vec2 high = at + local.max * pixelsPerUnit;
    glm::vec2 slide(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (high[axis] > screen[axis]) slide[axis] = screen[axis] - high[axis];
        if (low[axis] + slide[axis] < 0.0f) slide[axis] = -low[axis];
    }
    return slide;
}

}  // namespace

std::string StripRichText(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            // Only tags that look like tags: a lone "<" in a sentence stays.
            if (close != std::string::npos && close > i + 1 && text.find('<', i + 1) > close) {
                i = close;
                continue;
            }
        }
        plain.push_back(text[i]);
    }
    return plain;
}

void UiCollector::AddGraphic(const Graphic& graphic, const glm::vec2& origin, const glm::vec2& xAxis,
                             const glm::vec2& yAxis, float pixelsPerUnit, const glm::vec2& screen, UiDrawList& out,
                             const PictureBook* pictures) {
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        AddImage(*image, origin, xAxis, yAxis, screen, pictures, out);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        const glm::vec4 colour = text->DisplayColour();
        if (colour.a <= Invisible || text->text.empty()) return;
        UiCommand& command = out.AddText(origin, xAxis, yAxis, colour, StripRichText(text->text),
                                         text->fontSize * pixelsPerUnit, text->alignment);
        command.outline = Luminance(colour) > 0.7f;
    }
}

void UiCollector::CollectWorldLabels(const SceneDrawList& scene, UiDrawList& out, const PictureBook* pictures) {
    if (!scene.hasCamera || scene.screenSize.y <= 0.0f) return;
    struct Placed {
        const WorldLabel* label;
        glm::vec2 screen;
        float depth;
    };
    std::vector<Placed> placed;
    const glm::mat4 viewProjection = scene.projection * scene.view;
    for (const WorldLabel& label : scene.labels) {
        const glm::vec4 clip = viewProjection * glm::vec4(label.position, 1.0f);
        if (clip.w <= 1e-3f) continue;  // behind the camera
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        placed.push_back({&label, (ndc * 0.5f + 0.5f) * scene.screenSize, clip.w});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    const float tanHalf = std::tan(glm::radians(scene.fieldOfView) * 0.5f);
    std::vector<std::pair<const Node*, glm::vec2>> slides;  // by label root, a handful per frame
    auto slideOf = [&](const Node& node) {
        const Node& root = LabelRoot(node);
        for (const auto& [known, slide] : slides) {
            if (known == &root) return slide;
        }
        slides.emplace_back(&root, SlideOnScreen(root, viewProjection, tanHalf, scene.screenSize));
        return slides.back().second;
    };
    for (const Placed& item : placed) {
        // Pixels per metre at the label's distance, for the camera's vertical field of view.
        const float pixelsPerMetre = scene.screenSize.y / (2.0f * item.depth * tanHalf);
        const float pixelsPerUnit = item.label->metresPerUnit * pixelsPerMetre;
        const Rect rect = LocalRectOf(*item.label->graphic->GetNode());
        const glm::vec2 size = rect.Size() * pixelsPerUnit;
        const glm::vec2 origin = item.screen + slideOf(*item.label->graphic->GetNode()) + rect.min * pixelsPerUnit;
        AddGraphic(*item.label->graphic, origin, {size.x, 0.0f}, {0.0f, size.y}, pixelsPerUnit, scene.screenSize, out,
                   pictures);
    }
}

void UiCollector::CollectCanvases(const World& world, UiDrawList& out, const PictureBook* pictures) {
    std::vector<const Canvas*> canvases;
    for (const Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
        if (canvas->Enabled()) canvases.push_back(canvas);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (const Canvas* canvas : canvases) VisitCanvasNode(*canvas->GetNode(), 1.0f, world.ScreenSize(), out, pictures);
}

void UiCollector::VisitCanvasNode(const Node& node, float groupAlpha, const glm::vec2& screen, UiDrawList& out,
                                  const PictureBook* pictures) {
    if (!node.ActiveSelf()) return;
    if (const auto* group = node.GetComponent<ScreenGroup>(); group && group->Enabled()) groupAlpha *= group->Alpha();
    if (groupAlpha <= Invisible) return;
    const Graphic* graphics[4];
    int count = 0;
    for (const auto& owned : node.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(owned.get());
        if (graphic && graphic->IsAlive() && graphic->Enabled() && count < 4) graphics[count++] = graphic;
    }
    if (count > 0) {
        const Rect rect = LocalRectOf(node);
        const glm::vec2 origin(node.TransformPoint({rect.min, 0.0f}));
        const glm::vec2 xAxis = glm::vec2(node.TransformPoint({rect.max.x, rect.min.y, 0.0f})) - origin;
        const glm::vec2 yAxis = glm::vec2(node.TransformPoint({rect.min.x, rect.max.y, 0.0f})) - origin;
        const float height = rect.Size().y;
        const float pixelsPerUnit = height > 0.0f ? glm::length(yAxis) / height : node.LossyScale().y;
        for (int i = 0; i < count; ++i) AddGraphic(*graphics[i], origin, xAxis, yAxis, pixelsPerUnit, screen, out, pictures);
    }
    for (const Node* child : node.Children()) VisitCanvasNode(*child, groupAlpha, screen, out, pictures);
}

}  // namespace engine
