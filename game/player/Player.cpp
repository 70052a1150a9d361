#include "game/player/Player.h"

#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/player/CarriedStack.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"

namespace {

// Stack heights per item, metres.
constexpr float PizzaHeight = 0.05f;
constexpr float BoxHeight = 0.1f;
// The floor under the walking target is looked for from this far above it, this far down.
constexpr float FloorRayLift = 0.5f;
constexpr float FloorRayLength = 10.0f;

PlayerDialog* CurrentPlayerDialog() {
    UIManager* ui = UIManager::Instance.Get();
    return ui ? ui->playerDialog.Get() : nullptr;
}

}  // namespace

int Player::HolderPizza() const {
    const engine::Node* holder = _pizzaHolder.Get();
    return holder ? holder->ChildCount() : 0;
}

bool Player::HasMaxPizza() const { return HolderPizza() >= MaxPizzaLimit; }

bool Player::IsHoldPizza() {
    const engine::Node* top = GetLastPizza();
    return top && top->CompareTag("pizza");
}

bool Player::IsHoldBox() {
    const engine::Node* top = GetLastPizza();
    return top && !top->CompareTag("pizza");
}

engine::Node* Player::GetLastPizza() {
    const int count = HolderPizza();
    if (count == 0) return nullptr;
    // Judged before the taker removes the item: a full stack keeps the warning for one more take.
    SetMaxWarning(count >= MaxPizzaLimit);
    return _pizzaHolder->Child(count - 1);
}

void Player::GetPizza(engine::Node* pizza, bool isBox) {
    engine::Node* holder = _pizzaHolder.Get();
    if (!pizza || !holder) return;
    if (HolderPizza() >= MaxPizzaLimit) {
        SetMaxWarning(true);
        return;
    }
    const int count = HolderPizza() + 1;
    JumpOntoStack(GetWorld(), *pizza, *holder, static_cast<float>(count) * (isBox ? BoxHeight : PizzaHeight));
    pizza->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->Play(SoundName::PUT);
        audio->Vibrate();
    }
    if (AdManager* ads = AdManager::instance.Get()) ads->ShowCounterWiseInterstitial();
}

void Player::UpdateVars() {
    const PlayerDialog* dialog = CurrentPlayerDialog();
    const int speedLevel = dialog ? dialog->SpeedLevel() : 0;
    const int capacityLevel = dialog ? dialog->CapacityLevel() : 0;
    MaxPizzaLimit = 5 * capacityLevel + 10;
    if (engine::NavAgent* agent = PathFinder.Get()) agent->maxSpeed = static_cast<float>(speedLevel) + 7.0f;
    AnimationSpeed = 0.1f * static_cast<float>(speedLevel) + 0.6f;
}

void Player::SetPlayerState(PLAYERSTATE state) {
    if (state == PlayerState) return;
    PlayerState = state;
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetInteger("state", static_cast<int>(state));
        animator->SetSpeed(AnimationSpeed);
    }
}

void Player::SetWalkLayers(std::vector<int> layers) {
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

void Player::SetMaxWarning(bool warning) {
    MaxWarning = warning;
    if (engine::Node* label = MaxText.Get()) label->SetActive(warning);
}

void Player::OnFirstActive() {
    PathFinder = GetComponent<engine::NavAgent>();
    UpdateVars();
    // Bound to this component: the dialog outlives the level, and must never call a player
    // that went with it.
    if (PlayerDialog* dialog = CurrentPlayerDialog()) dialog->OnUpdateVars.Add(*this, [this] { UpdateVars(); });
    camera = engine::Camera::Main(GetWorld());
    MaxText = MakeWarningLabel(GetWorld(), MaxWarning);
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
        direction = glm::length(direction) > 0.00001f ? glm::normalize(direction) : glm::vec3(0.0f);
        const glm::vec3 target = GetNode()->Position() + direction * speed;
        const engine::Physics* physics = GetWorld().GetSystem<engine::Physics>();
        const bool overFloor = physics && physics->Raycast(target + glm::vec3(0.0f, FloorRayLift, 0.0f),
                                                           {0.0f, -1.0f, 0.0f}, FloorRayLength, _walkLayerMask);
        // Without floor below, the agent goes on to the last accepted target.
        if (overFloor) {
            SetPlayerState(PLAYERSTATE::Run);
            if (engine::NavAgent* agent = PathFinder.Get()) {
                agent->canMove = true;
                agent->SetDestination(target);
            }
        }
    }
    if (pointer.WentUp()) {
        if (engine::NavAgent* agent = PathFinder.Get()) {
            agent->SetDestination(GetNode()->Position());
            agent->canMove = false;
        }
        SetPlayerState(PLAYERSTATE::Idle);
    }
}

void Player::AfterUpdate() {
    if (MaxWarning) PlaceWarningLabel(MaxText.Get(), MaxTransform.Get(), camera.Get());
}

void Player::OnDestroyed() {
    // The label lives under the screens manager, which outlives the level.
    GetWorld().DestroyImmediate(MaxText.Get());
}

void Player::DescribeFields(engine::FieldTable<Player>& fields) {
    fields.Add("speed", &Player::speed)
        .Range(0.01, 50)
        .Add("_walkLayerMask", &Player::SetWalkLayers)
        .Add("MaxTransform", &Player::MaxTransform)
        .Add("_pizzaHolder", &Player::_pizzaHolder)
        .Add("_animator", &Player::_animator);
}
