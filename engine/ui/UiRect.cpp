/*
 * Keeps a rectangle at an offset from an anchor point in the frame around it, the nearest canvas
 * or rectangle above. The node's local position is the real place, the baseline is the anchor
 * point last measured, and their difference is the anchored position. When anchors, pivot or frame
 * size change, the node moves so that this difference survives. Changes of shape or hierarchy mark
 * the canvases above, whose next layout pass calls FollowFrame.
 */
#include "engine/ui/UiRect.h"

#include <glm/common.hpp>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UiRect::DescribeFields(FieldTable<UiRect>& fields) {
    // Set in this order, so the anchored position is measured with the final anchors.
    fields.Add("anchorMin", &UiRect::SetAnchorMin)
        .Add("anchorMax", &UiRect::SetAnchorMax)
        .Add("pivot", &UiRect::SetPivot)
        .Add("size", &UiRect::SetSizeDelta)
        .Add("anchoredPosition", &UiRect::SetAnchoredPosition);
}

// Nodes with neither component are passed over, and a canvas wins over a rectangle on the same
// node. Asking a rectangle for its size looks up its own frame in turn, so the lookup climbs until
// a canvas or the root ends it.
UiRect::Frame UiRect::CurrentFrame() const {
    for (const Node* node = GetNode()->Parent(); node; node = node->Parent()) {
        if (const Canvas* canvas = node->GetComponent<Canvas>()) return {canvas->Size(), glm::vec2(0.5f), canvas};
        if (const UiRect* rect = node->GetComponent<UiRect>()) return {rect->Size(), rect->pivot_, rect};
    }
    return {};
}

// Measured from the frame's pivot. Across a width of 1000 with frame pivot 0.5, anchors 0.2 and
// 0.6 lie at -300 and 100, and an own pivot of 0.25 gives -200.
glm::vec2 UiRect::AnchorPoint(const Frame& frame) const {
    const glm::vec2 frameMin = -frame.pivot * frame.size;
    const glm::vec2 low = frameMin + frame.size * anchorMin_;
    const glm::vec2 high = frameMin + frame.size * anchorMax_;
    return low + (high - low) * pivot_;
}

void UiRect::TakeBaseline(const Frame& frame) const {
    baseline_ = AnchorPoint(frame);
    baselineFrame_ = frame.owner;
    baselined_ = true;
}

// A zero baseline makes the whole local position count as the anchored position. A node at x 30
// whose anchor point is -200 is then moved by FollowFrame to -170, still 30 from its anchor.
void UiRect::EnterFrame(const Frame& frame) const {
    baseline_ = glm::vec2(0.0f);
    baselineFrame_ = frame.owner;
    baselined_ = true;
}

glm::vec2 UiRect::Baseline(const Frame& frame) const {
    if (!baselined_) {
        EnterFrame(frame);
    } else if (baselineFrame_.Get() != frame.owner) {
        // Under a new owner the node stays where it is, so its anchored position changes instead.
        TakeBaseline(frame);
    }
    return baseline_;
}

glm::vec2 UiRect::AnchoredPosition() const { return AnchoredPositionIn(CurrentFrame()); }

glm::vec2 UiRect::AnchoredPositionIn(const Frame& frame) const {
    return glm::vec2(GetNode()->LocalPosition()) - Baseline(frame);
}

void UiRect::SetAnchoredPosition(const glm::vec2& position) { PlaceIn(CurrentFrame(), position); }

void UiRect::PlaceIn(const Frame& frame, const glm::vec2& position) {
    TakeBaseline(frame);
    const float z = GetNode()->LocalPosition().z;
    GetNode()->SetLocalPosition({baseline_.x + position.x, baseline_.y + position.y, z});
}

void UiRect::SetAnchorMin(const glm::vec2& anchor) { SetAnchors(anchor, anchorMax_); }
void UiRect::SetAnchorMax(const glm::vec2& anchor) { SetAnchors(anchorMin_, anchor); }

// The frame is looked up once for reading and placing: changing this rectangle's own
// anchors or pivot does not change the frame it sits in.
void UiRect::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    const Frame frame = CurrentFrame();
    // Read before the anchors change, because PlaceIn overwrites the baseline that this offset is
    // measured from.
    const glm::vec2 anchored = AnchoredPositionIn(frame);
    anchorMin_ = min;
    anchorMax_ = max;
    PlaceIn(frame, anchored);
    MarkChanged();
}

void UiRect::SetPivot(const glm::vec2& pivot) {
    const Frame frame = CurrentFrame();
    const glm::vec2 anchored = AnchoredPositionIn(frame);
    pivot_ = pivot;
    PlaceIn(frame, anchored);
    MarkChanged();
}

void UiRect::SetSizeDelta(const glm::vec2& sizeDelta) {
    sizeDelta_ = sizeDelta;
    // The rectangle's own anchor point does not depend on its size, but those of the rectangles
    // framed by it do.
    MarkChanged();
}

void UiRect::MarkLayoutDirty() const {
    if (const Node* node = GetNode()) Canvas::MarkLayoutDirtyAt(*node);
}

void UiRect::MarkChanged() const {
    // Before its creation a rectangle is being built from a file, its fields set one by
    // one; OnCreate marks the canvases above once for all of them.
    if (createNoticed_) MarkLayoutDirty();
}

void UiRect::OnCreate() {
    createNoticed_ = true;
    MarkLayoutDirty();
}

void UiRect::OnParentChanged() { MarkLayoutDirty(); }

void UiRect::OnDestroyed() { MarkLayoutDirty(); }

// In a frame 1000 wide, anchors 0.2 and 0.6 with a delta of 20 give 420; with equal anchors the
// delta is the size itself.
glm::vec2 UiRect::Size() const { return CurrentFrame().size * (anchorMax_ - anchorMin_) + sizeDelta_; }

Rect UiRect::LocalRect() const {
    const glm::vec2 size = Size();
    return {-pivot_ * size, (glm::vec2(1.0f) - pivot_) * size};
}

Rect UiRect::ScreenRect() const {
    const Rect local = LocalRect();
    const Node& node = *GetNode();
    // Starts from a real corner, as an empty Rect would pull the origin into the bounds; all four
    // corners count because the node may be turned.
    Rect screen{glm::vec2(node.TransformPoint({local.min, 0.0f})), glm::vec2(node.TransformPoint({local.min, 0.0f}))};
    for (const glm::vec2& corner : {local.max, glm::vec2(local.min.x, local.max.y), glm::vec2(local.max.x, local.min.y)}) {
        const glm::vec2 point(node.TransformPoint({corner, 0.0f}));
        screen.min = glm::min(screen.min, point);
        screen.max = glm::max(screen.max, point);
    }
    return screen;
}

void UiRect::FollowFrame() {
    const Frame frame = CurrentFrame();
    if (!baselined_) EnterFrame(frame);
    if (baselineFrame_.Get() != frame.owner) return TakeBaseline(frame);
    const glm::vec2 anchor = AnchorPoint(frame);
    // An unchanged anchor point must not set the position, which would mark world placements stale
    // for nothing.
    if (anchor == baseline_) return;
    const glm::vec3 local = GetNode()->LocalPosition();
    GetNode()->SetLocalPosition({local.x + anchor.x - baseline_.x, local.y + anchor.y - baseline_.y, local.z});
    baseline_ = anchor;
}

}  // namespace engine
