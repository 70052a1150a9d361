/*
 * Adds up the frames in which the chef is out of view, skipping those without a running game, chef
 * or main camera.
 */
#include "OffscreenClock.h"

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"
#include "game/ui/PlayView.h"

void OffscreenClock::AfterFrame(const engine::World& world, double frameSeconds) {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState != GAME_STATE::Start) return;
    const Player* chef = world.FindObjectOfType<Player>();
    const engine::Camera* camera = engine::Camera::Main(world);
    if (!chef || !camera) return;
    const glm::vec3 seen = camera->WorldToScreenPoint(chef->GetNode()->Position());
    // Depth is tested too, since a point behind the camera can still project inside the area.
    if (seen.z <= 0.0f || !PlayView::Of(world).Area().Contains({seen.x, seen.y})) seconds_ += frameSeconds;
}
