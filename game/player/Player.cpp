/*
 * Turns a one-finger drag into walking and keeps the player's figures in step with the bought
 * upgrades. While play is on, each frame's pointer position becomes a direction, then a target
 * point, then a floor test, and only a target that passes reaches the navigation agent. Releasing
 * the finger parks the agent and returns the animation to idle. The upgrade figures are computed
 * at first activation and again on the dialog's update event, so the agent must be looked up
 * before the first computation.
 */
#include "game/player/Player.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/Screens.h"
#include "game/core/Upgrades.h"

namespace {

// The floor under the walking target is looked for from this far above it, this far down.
constexpr float FloorRayLift = 0.5f;
constexpr float FloorRayLength = 10.0f;

}  // namespace

Player::Player() : CarriedStack({.pizzaStep = 0.05f, .boxStep = 0.1f, .resetRotation = true, .feedback = true}, 10) {}

void Player::UpdateVars() {
    const Upgrades upgrades(GetWorld());
    const int speedLevel = upgrades.Level(Upgrade::PlayerSpeed);
    const int capacityLevel = upgrades.Level(Upgrade::PlayerCapacity);
    MaxPizzaLimit = 5 * capacityLevel + 10;
    if (engine::NavAgent* agent = PathFinder.Get()) agent->maxSpeed = static_cast<float>(speedLevel) + 7.0f;
    AnimationSpeed = 0.1f * static_cast<float>(speedLevel) + 0.6f;
}

void Player::SetPlayerState(PLAYERSTATE state) {
    // Update asks for Run on every frame of a drag; this keeps the animator from being set again
    // each time.
    if (state == PlayerState) return;
    PlayerState = state;
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetInteger("state", static_cast<int>(state));
        animator->SetSpeed(AnimationSpeed);
    }
}

void Player::SetWalkLayers(std::vector<int> layers) {
    // Starting from zero replaces the default layer. An empty list therefore leaves no walkable
    // floor, and no drag moves the player.
    _walkLayerMask = 0;
    for (int layer : layers) {
        if (layer < 0 || layer > 31) {
            engine::Log::Error("Player: _walkLayerMask lists layer " + std::to_string(layer) +
                               ", which is not a layer (0..31); skipped");
            continue;
        }
        _walkLayerMask |= engine::LayerBit(layer);
    }
}

void Player::OnFirstActive() {
    PathFinder = GetComponent<engine::NavAgent>();
    UpdateVars();
    // Bound to this component: the dialog outlives the level, and must never call a player
    // that went with it.
    if (engine::Event* updates = Screens::UpgradeUpdatesOf(UpgradeGroup::Player)) updates->Add(*this, [this] { UpdateVars(); });
    camera = engine::Camera::Main(GetWorld());
    MakeWarningLabel();
}

void Player::Update() {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState != GAME_STATE::Start) return;
    const engine::Pointer& pointer = GetWorld().GetPointer();
    if (pointer.WentDown()) preInputMove = {pointer.Position().x, pointer.Position().y, 0.0f};
    if (pointer.Held()) {
        deltaMove = glm::vec3(pointer.Position().x, pointer.Position().y, 0.0f) - preInputMove;
        // Screen right is world +X and screen up is world +Z; only the direction counts.
        glm::vec3 direction(deltaMove.x, 0.0f, deltaMove.y);
        // A drag of (30, 40) pixels gives (0.6, 0, 0.8), and with a look-ahead of 5 the target
        // lies (3, 0, 4) away. The length test keeps a finger that has not moved from normalising
        // a zero vector into NaNs.
        direction = glm::length(direction) > 0.00001f ? glm::normalize(direction) : glm::vec3(0.0f);
        const glm::vec3 target = GetNode()->Position() + direction * lookAheadDistance;
        const engine::Physics* physics = GetWorld().GetSystem<engine::Physics>();
        const bool overFloor = physics && physics->Raycast(target + glm::vec3(0.0f, FloorRayLift, 0.0f),
                                                           {0.0f, -1.0f, 0.0f}, FloorRayLength, _walkLayerMask);
        // Without floor below, the agent goes on to the last accepted target.
        if (overFloor) {
            SetPlayerState(PLAYERSTATE::Run);
            if (engine::NavAgent* agent = PathFinder.Get()) {
                // Release switched the agent off, so an accepted target has to switch it on again.
                agent->canMove = true;
                agent->SetDestination(target);
            }
        }
    }
    if (pointer.WentUp()) {
        if (engine::NavAgent* agent = PathFinder.Get()) {
            // Replaces the old target with the present position, so that nothing is left to walk
            // to when the next drag enables the agent.
            agent->SetDestination(GetNode()->Position());
            agent->canMove = false;
        }
        SetPlayerState(PLAYERSTATE::Idle);
    }
}

// Runs in every game state, unlike the input handling, which stops outside Start.
void Player::AfterUpdate() { PlaceWarningLabel(); }

void Player::DescribeFields(engine::FieldTable<Player>& fields) {
    fields.Add("speed", &Player::lookAheadDistance)
        .Range(0.01, 50)
        .Add("_walkLayerMask", &Player::SetWalkLayers)
        .Add("MaxTransform", &Player::MaxTransform)
        .Add("_pizzaHolder", &Player::_pizzaHolder)
        .Add("_animator", &Player::_animator);
}
