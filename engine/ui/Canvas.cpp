#include "engine/ui/Canvas.h"

#include <cmath>
#include <cstring>

#include "engine/scene/World.h"

namespace engine {
namespace {

// Bit for bit, so that a -0 left by someone else is replaced as any other value.
template <class V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

}  // namespace

void Canvas::DescribeFields(FieldTable<Canvas>& fields) {
    fields.Add("referenceResolution", &Canvas::referenceResolution)
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Range(0, 1)
        .Add("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFactor() const {
    const ScaleInputs inputs{GetWorld().ScreenSize(), referenceResolution, matchWidthOrHeight};
    if (scaleKnown_ && SameBits(inputs.screen, scaleInputs_.screen) && SameBits(inputs.reference, scaleInputs_.reference) &&
        SameBits(inputs.match, scaleInputs_.match)) {
        return scaleFactor_;
    }
    const glm::vec2& screen = inputs.screen;
    float factor = 1.0f;
    if (!(screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)) {
        const float widthLog = std::log2(screen.x / referenceResolution.x);
        const float heightLog = std::log2(screen.y / referenceResolution.y);
        factor = std::exp2(widthLog + (heightLog - widthLog) * matchWidthOrHeight);
    }
    scaleInputs_ = inputs;
    scaleFactor_ = factor;
    scaleKnown_ = true;
    return factor;
}

glm::vec2 Canvas::Size() const { return GetWorld().ScreenSize() / ScaleFactor(); }

void Canvas::LayOut() {
    Node& node = *GetNode();
    const glm::vec2 centre = GetWorld().ScreenSize() * 0.5f;
    const glm::vec3 position(centre.x, centre.y, 0.0f);
    const glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 scale(ScaleFactor());
    // Each set marks the world placement of every screen node under the canvas stale.
    if (!SameBits(node.LocalPosition(), position)) node.SetLocalPosition(position);
    if (!SameBits(node.LocalRotation(), rotation)) node.SetLocalRotation(rotation);
    if (!SameBits(node.LocalScale(), scale)) node.SetLocalScale(scale);
}

bool Canvas::InPlace() const {
    return placed_ && GetNode()->WorldVersion() == placedVersion_ && SameBits(GetWorld().ScreenSize(), placedScreen_) &&
           SameBits(referenceResolution, placedReference_) && SameBits(matchWidthOrHeight, placedMatch_);
}

void Canvas::NotePlaced() {
    const Node& node = *GetNode();
    // Read, the placement counts every later change in the world version (one never read
    // may change unseen: nobody could have used it).
    (void)node.Position();
    placed_ = true;
    placedVersion_ = node.WorldVersion();
    placedScreen_ = GetWorld().ScreenSize();
    placedReference_ = referenceResolution;
    placedMatch_ = matchWidthOrHeight;
}

void Canvas::MarkLayoutDirtyAt(const Node& node) {
    for (const Node* at = &node; at; at = at->Parent()) {
        for (const auto& component : at->Components()) {
            if (Canvas* canvas = ComponentAs<Canvas>(component.get())) canvas->layoutDirty_ = true;
        }
    }
}

void Canvas::OnDestroyed() {
    // It stays in memory, dead, until the end of the frame: a list that held it must be
    // gathered again before then.
    ++generation_;
    // The screen nodes under it now frame themselves in a canvas further up, if any.
    if (const Node* parent = GetNode()->Parent()) MarkLayoutDirtyAt(*parent);
}

}  // namespace engine
