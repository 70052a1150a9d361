#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/scene/World.h"

namespace engine {

void Canvas::DescribeFields(FieldTable<Canvas>& fields) {
    fields.Add("referenceResolution", &Canvas::referenceResolution)
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Add("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFactor() const {
    const glm::vec2& screen = GetWorld().ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float widthLog = std::log2(screen.x / referenceResolution.x);
    const float heightLog = std::log2(screen.y / referenceResolution.y);
    return std::exp2(widthLog + (heightLog - widthLog) * matchWidthOrHeight);
}

glm::vec2 Canvas::Size() const { return GetWorld().ScreenSize() / ScaleFactor(); }

void Canvas::LayOut() {
    Node& node = *GetNode();
    const glm::vec2 centre = GetWorld().ScreenSize() * 0.5f;
    node.SetLocalPosition({centre.x, centre.y, 0.0f});
    node.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    node.SetLocalScale(glm::vec3(ScaleFactor()));
}

}  // namespace engine
