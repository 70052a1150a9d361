#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "../GameWorld.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/RecordingAudioSystem.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"

namespace player_test {

constexpr int WalkLayer = 3;
constexpr int ObstacleLayer = 4;
constexpr int BodyLayer = 8;
constexpr double Frame = 1.0 / 60.0;
/// The middle of the default 1080 x 1920 screen, in pixels.
constexpr glm::vec2 Centre{540.0f, 960.0f};

/// A template of one bare node with a tag: a pizza ("pizza") or a box ("box").
inline std::shared_ptr<const engine::Template> TaggedItem(const std::string& name, const std::string& tag) {
    return std::make_shared<engine::FunctionTemplate>(name, [name, tag](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode(name, parent);
        node->SetTag(tag);
        return node;
    });
}

/// The warning label: a screen rectangle with a text.
inline std::shared_ptr<const engine::Template> WarningLabel() {
    return std::make_shared<engine::FunctionTemplate>("MaxText", [](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode("MaxText", parent);
        node->AddComponent<engine::UiRect>();
        node->AddComponent<engine::Text>()->text = "MAX";
        return node;
    });
}

/// What a test changes in the scene below.
struct SceneOptions {
    bool screens = true;
    glm::vec3 playerAt{0.0f};
    /// Preference values stored before the level starts ("PSpeedLevel1"...).
    std::vector<std::pair<std::string, int>> stored{};
};

/// A small level as the game builds one: a 20 x 20 m floor on the walkable layer with its
/// walkable grid, a camera looking down at it, the player's character (body tagged
/// "Player", agent, animator, stack node and head anchor), the game manager and the
/// templates holder. With screens, also what survives scene loads: the screens manager
/// with the labels' parent and the player dialog, the sound manager and the ad manager.
struct PlayerScene {
    explicit PlayerScene(const SceneOptions& options = {}) {
        for (const auto& [key, value] : options.stored) game.prefs->SetInt(key, value);
        world.AddSystem<engine::Physics>(world);
        world.AddSystem<engine::Navigation>(world);
        if (options.screens) BuildScreens();
        BuildLevel(options.playerAt);
        world.Step(Frame);  // first activations
    }

    void BuildScreens() {
        engine::Node* screens = world.CreateNode("Screens");
        screens->AddComponent<engine::Canvas>();
        ui = screens->AddComponent<UIManager>();
        labels = world.CreateNode("Labels", screens);
        labels->AddComponent<engine::UiRect>();
        dialog = world.CreateNode("PlayerDialog", screens)->AddComponent<PlayerDialog>();
        ui->MaxTextParent = labels;
        ui->playerDialog = dialog;
        audio = world.CreateNode("Sound")->AddComponent<AudioManager>();
        ads = world.CreateNode("Ads")->AddComponent<AdManager>();
    }

    /// The level's objects; call again after World::UnloadScene for the next level.
    void BuildLevel(const glm::vec3& playerAt = glm::vec3(0.0f)) {
        engine::Node* cameraNode = world.CreateNode("Main Camera");
        cameraNode->SetTag(engine::Camera::MainCameraTag);
        cameraNode->SetPosition({0.0f, 12.0f, -8.0f});
        cameraNode->LookAt(glm::vec3(0.0f));
        camera = cameraNode->AddComponent<engine::Camera>();

        engine::Node* floor = world.CreateNode("Floor");
        floor->SetLayer(WalkLayer);
        floor->SetPosition({0.0f, -0.1f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 0.2f, 20.0f});

        grid = world.CreateNode("Grid")->AddComponent<engine::NavGrid>();
        grid->walkableMask = engine::LayerBit(WalkLayer);
        grid->obstacleMask = engine::LayerBit(ObstacleLayer);

        manager = world.CreateNode("Game")->AddComponent<GameManager>();
        prefabs = world.CreateNode("Templates")->AddComponent<PrefabHolder>();
        prefabs->Pizza = TaggedItem("Pizza", "pizza");
        prefabs->PizzaBox = TaggedItem("PizzaBox", "box");
        prefabs->MaxText = WarningLabel();

        body = world.CreateNode("Player");
        body->SetTag("Player");
        body->SetLayer(BodyLayer);
        body->SetPosition(playerAt);
        auto* capsule = body->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0.0f, 1.0f, 0.0f});
        capsule->SetMovingBody(true);
        agent = body->AddComponent<engine::NavAgent>();
        animator = body->AddComponent<engine::Animator>();
        animator->controller = "Character";
        stack = world.CreateNode("Stack", body);
        stack->SetLocalPosition({0.0f, 1.2f, 0.4f});
        head = world.CreateNode("Head", body);
        head->SetLocalPosition({0.0f, 2.5f, 0.0f});
        player = body->AddComponent<Player>();
        player->SetWalkLayers({WalkLayer});
        player->MaxTransform = head;
        player->_pizzaHolder = stack;
        player->_animator = animator;
    }

    void Run(double seconds) { game.Run(seconds, Frame); }

    /// Pointer input as a finger gives it, each followed by one frame.
    void Touch(const glm::vec2& at = Centre) {
        world.GetPointer().Press(at);
        world.Step(Frame);
    }
    void DragTo(const glm::vec2& at) {
        world.GetPointer().Move(at);
        world.Step(Frame);
    }
    void Lift() {
        world.GetPointer().Release(world.GetPointer().Position());
        world.Step(Frame);
    }

    /// An item lying on the floor at `at`, not yet offered to anyone.
    engine::Node* Item(bool isBox, const glm::vec3& at = {2.0f, 0.0f, 2.0f}) {
        return world.Instantiate(isBox ? *prefabs->PizzaBox : *prefabs->Pizza, at, glm::quat(1, 0, 0, 0));
    }
    /// Offers `count` items to the player.
    void Offer(int count, bool isBox = false) {
        for (int i = 0; i < count; ++i) player->GetPizza(Item(isBox), isBox);
    }

    engine::RecordingAudioSystem& Audio() { return dynamic_cast<engine::RecordingAudioSystem&>(game.platform.Audio()); }
    engine::RecordingHaptics& Haptics() { return dynamic_cast<engine::RecordingHaptics&>(game.platform.Haptic()); }

    testing_support::GameWorld game;
    engine::World& world = game.world;

    UIManager* ui = nullptr;
    engine::Node* labels = nullptr;
    PlayerDialog* dialog = nullptr;
    AudioManager* audio = nullptr;
    AdManager* ads = nullptr;

    engine::Camera* camera = nullptr;
    engine::NavGrid* grid = nullptr;
    GameManager* manager = nullptr;
    PrefabHolder* prefabs = nullptr;
    engine::Node* body = nullptr;
    engine::NavAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    engine::Node* stack = nullptr;
    engine::Node* head = nullptr;
    Player* player = nullptr;
};

}  // namespace player_test
