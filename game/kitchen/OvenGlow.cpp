#include "game/kitchen/OvenGlow.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/render/Renderable.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/kitchen/PizzaMaker.h"

void OvenGlow::DescribeFields(engine::FieldTable<OvenGlow>& fields) {
    fields.Add("baking", &OvenGlow::baking).Add("idle", &OvenGlow::idle);
}

void OvenGlow::Update() {
    engine::Renderable* renderable = GetComponent<engine::Renderable>();
    const PizzaMaker* maker = GetNode()->GetComponentInParent<PizzaMaker>();
    if (!renderable || !maker) return;
    const GameManager* game = GameManager::Instance.Get();
    const bool bakes = game && game->GameState == GAME_STATE::Start && !maker->isMax && !maker->isAutoServe;
    const float delta = GetWorld().GetTime().deltaTime;
    clock_ += delta;
    // The heat comes up and dies down over about half a second, never at once.
    heat_ = std::clamp(heat_ + (bakes ? delta : -delta) * 2.0f, 0.0f, 1.0f);
    const float flicker = 0.92f + 0.08f * std::sin(clock_ * 9.0f) * std::sin(clock_ * 3.7f);
    glm::vec4 colour = glm::mix(idle, baking * flicker, heat_);
    colour.a = 1.0f;
    renderable->SetColour(colour);
}
