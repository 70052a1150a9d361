#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {

/// The root of a screen-space interface, on a root node. Its units are the pixels of a
/// reference resolution (portrait 1080 x 1920 by default) scaled to the screen: the scale
/// factor blends the width and height ratios (geometric mean weighted by
/// matchWidthOrHeight: 0 follows the width, 1 the height). The canvas places its node at
/// the screen centre with that scale, so that the world position of any node under it is
/// its place on screen in pixels (origin bottom-left), and its rectangle covers the screen.
class Canvas final : public Component {
public:
    Canvas() { ++generation_; }
    static void DescribeFields(FieldTable<Canvas>& fields);

    /// Counts the canvases made and destroyed on this thread: a list of a world's canvases
    /// stays whole, and its pointers valid, while it is unchanged.
    static std::uint64_t Generation() { return generation_; }

    /// The screen size, in pixels, at which one canvas unit is one pixel.
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    /// 0 scales with the width ratio, 1 with the height ratio, between blends them.
    float matchWidthOrHeight = 0.5f;
    /// Canvases with a higher order are in front of (and take presses before) lower ones;
    /// equal orders go by creation, later in front.
    int sortOrder = 0;

    /// Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    /// The canvas rectangle in canvas units: the screen size over the scale factor.
    glm::vec2 Size() const;
    /// Places the node for the current screen size. Done at creation and by UiInput at the
    /// start of every frame; a node already in place is left untouched.
    void LayOut();

    /// Makes the next UiInput::LayOut follow the frames of every screen node under the
    /// canvases on `node` and its ancestors: a rectangle there changed its anchors, pivot or
    /// size, came, went or moved in the hierarchy. UiRect calls it for its own changes.
    static void MarkLayoutDirtyAt(const Node& node);

protected:
    void OnCreate() override { LayOut(); }
    void OnParentChanged() override { MarkLayoutDirtyAt(*GetNode()); }
    void OnDestroyed() override;

private:
    friend class UiInput;
    // Per thread, as each game plays on its own thread; a count from another world on the
    // same thread only makes a list be gathered again.
    static inline thread_local std::uint64_t generation_ = 0;


    // What the screen nodes under it were last laid out for; a change of either, or a
    // time of the canvas off the active hierarchy, has them followed again.
    bool layoutDirty_ = true;
    glm::vec2 laidOutSize_{0.0f};
    /// Whether the last layout still holds: made for the same screen size, reference
    /// resolution and width-or-height blend, and the node not moved, turned or scaled since
    /// (its world version, counted for every change once its placement was read, is as it
    /// was). UiInput asks every frame and lays out only when not.
    bool InPlace() const;
    /// Notes what the layout just made was made for.
    void NotePlaced();
    bool placed_ = false;
    std::uint32_t placedVersion_ = 0;
    glm::vec2 placedScreen_{0.0f};
    glm::vec2 placedReference_{0.0f};
    float placedMatch_ = 0.0f;
    // ScaleFactor for the inputs it was last worked out from: UiInput asks every frame,
    // and the inputs seldom change.
    struct ScaleInputs {
        glm::vec2 screen{0.0f};
        glm::vec2 reference{0.0f};
        float match = 0.0f;
    };
    mutable ScaleInputs scaleInputs_;
    mutable float scaleFactor_ = 0.0f;
    mutable bool scaleKnown_ = false;
};

}  // namespace engine
