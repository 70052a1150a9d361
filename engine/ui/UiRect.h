#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/Rect.h"

namespace engine {

/// A rectangular screen node. Its frame is the rectangle of the nearest ancestor with a
/// UiRect or a Canvas. The anchors (fractions of the frame, 0..1 per axis) mark a point or
/// an area of the frame: the rectangle's size is the anchored area plus `SizeDelta`, and
/// its pivot (fractions of its own size) sits `AnchoredPosition` away from the anchor
/// point (the anchored area's point at the pivot's fractions). Units are the canvas's.
///
/// The node's local position is the pivot's place relative to the frame's pivot, and stays
/// the truth: moves and tweens of the node move the rectangle. A new rectangle's anchored
/// position is its node's local position at the time it is first used. When the frame changes size
/// (a new screen size), UiInput keeps the anchored position by moving the node. Changes of
/// anchors, pivot and size, new, removed and re-parented rectangles mark the canvases above
/// them, so UiInput follows the frames only under a canvas where something changed.
class UiRect final : public Component {
public:
    static void DescribeFields(FieldTable<UiRect>& fields);

    const glm::vec2& AnchorMin() const { return anchorMin_; }
    const glm::vec2& AnchorMax() const { return anchorMax_; }
    const glm::vec2& Pivot() const { return pivot_; }
    const glm::vec2& SizeDelta() const { return sizeDelta_; }
    /// These keep the anchored position (the node moves to keep it).
    void SetAnchorMin(const glm::vec2& anchor);
    void SetAnchorMax(const glm::vec2& anchor);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    void SetPivot(const glm::vec2& pivot);
    void SetSizeDelta(const glm::vec2& sizeDelta);

    /// The pivot's offset from the anchor point.
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& position);

    /// Width and height in canvas units.
    glm::vec2 Size() const;
    /// The rectangle in the node's own units, relative to the pivot.
    Rect LocalRect() const;
    /// The rectangle on screen in pixels (origin bottom-left): the box around its corners
    /// after the node's placement, scale and rotation.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(const glm::vec2& pixel) const { return ScreenRect().Contains(pixel); }

    /// Moves the node so that its anchored position survives a change of its frame's size
    /// or of the frame itself. Parents first: UiInput calls it down every canvas in which
    /// something changed.
    void FollowFrame();

protected:
    void OnCreate() override;
    void OnParentChanged() override;
    void OnDestroyed() override;

private:
    struct Frame {
        glm::vec2 size{0.0f};
        glm::vec2 pivot{0.5f};
        const Object* owner = nullptr;
    };
    Frame CurrentFrame() const;
    glm::vec2 AnchorPoint(const Frame& frame) const;
    /// The anchor point the node's position is measured from until the next FollowFrame;
    /// taken afresh when the rectangle has moved to another frame, keeping the node where
    /// it is.
    glm::vec2 Baseline(const Frame& frame) const;
    glm::vec2 AnchoredPositionIn(const Frame& frame) const;
    void PlaceIn(const Frame& frame, const glm::vec2& position);
    void TakeBaseline(const Frame& frame) const;
    /// A new rectangle's node position counts from its anchor point, whatever the frame's
    /// pivot: a rectangle given anchors but no anchored position sits at the anchor point
    /// (a stretched child fills its frame), not at the frame's pivot.
    void EnterFrame(const Frame& frame) const;
    /// The rectangles under this one frame themselves in it: see Canvas::MarkLayoutDirtyAt.
    void MarkLayoutDirty() const;
    /// The same after a field changed, once the rectangle has been created.
    void MarkChanged() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    bool createNoticed_ = false;
    mutable bool baselined_ = false;
    mutable glm::vec2 baseline_{0.0f};
    mutable Handle<const Object> baselineFrame_;
};

}  // namespace engine
