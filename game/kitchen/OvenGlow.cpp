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

namespace {

// The flicker is a function of the oven's clock alone, and the ovens of a restaurant built
// together keep the same clock: the last value is kept for the next oven of the frame.
struct Flicker {
    float clock = -1.0f;
    float value = 1.0f;
};
thread_local Flicker lastFlicker;

float FlickerAt(float clock) {
    if (clock != lastFlicker.clock) {
        lastFlicker.clock = clock;
        lastFlicker.value = 0.92f + 0.08f * std::sin(clock * 9.0f) * std::sin(clock * 3.7f);
    }
    return lastFlicker.value;
}

}  // namespace

void OvenGlow::Update() {
    engine::Renderable* renderable = renderable_.Get();
    if (!renderable) renderable_ = renderable = GetComponent<engine::Renderable>();
    PizzaMaker* maker = maker_.Get();
    if (!maker) maker_ = maker = GetNode()->GetComponentInParent<PizzaMaker>();
    if (!renderable || !maker) return;
    const GameManager* game = GameManager::Instance.Get();
    const bool bakes = game && game->GameState == GAME_STATE::Start && !maker->isMax && !maker->isAutoServe;
    const float delta = GetWorld().GetTime().deltaTime;
    clock_ += delta;
    // The heat comes up and dies down over about half a second, never at once.
    heat_ = std::clamp(heat_ + (bakes ? delta : -delta) * 2.0f, 0.0f, 1.0f);
    // Cold, the mix gives the idle colour whatever the flicker.
    glm::vec4 colour = heat_ > 0.0f ? glm::mix(idle, baking * FlickerAt(clock_), heat_) : idle;
    colour.a = 1.0f;
    renderable->SetColour(colour);
}
