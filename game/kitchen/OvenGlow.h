#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {
class Renderable;
}
class PizzaMaker;

/// Lights a pizza machine's oven mouth while it bakes: the machine model's "Glow" material
/// takes the colour of this node's Renderable, so this sets it warm and flickering while
/// the machine bakes (play has started and its lines have room) and dim while it waits.
class OvenGlow final : public engine::Component {
public:
    glm::vec4 baking{1.0f, 0.9f, 0.7f, 1.0f};
    glm::vec4 idle{0.42f, 0.3f, 0.26f, 1.0f};

    static void DescribeFields(engine::FieldTable<OvenGlow>& fields);

protected:
    void Update() override;
    void OnParentChanged() override { maker_.Reset(); }

private:
    // Looked up again only when gone, or for the machine when the node changed parent: every
    // oven asks each frame. (A machine added later between the node and its machine is not
    // noticed; machines are built with their ovens.)
    engine::Handle<engine::Renderable> renderable_;
    engine::Handle<PizzaMaker> maker_;
    float clock_ = 0.0f;
    float heat_ = 0.0f;
};
