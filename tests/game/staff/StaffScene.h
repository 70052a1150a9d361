#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "../GameWorld.h"
#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/TableController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/RemoteData.h"
#include "game/staff/OfficeManager.h"
#include "game/staff/Waiter.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"
#include "game/ui/WaiterDialog.h"

namespace staff_test {

constexpr int WalkLayer = 3;
constexpr int BodyLayer = 8;
constexpr double Frame = 1.0 / 60.0;
/// The middle of the default 1080 x 1920 screen, in pixels.
constexpr glm::vec2 Centre{540.0f, 960.0f};

/// A template of one bare node with a tag: a pizza ("pizza").
inline engine::TemplateRef TaggedItem(const std::string& name, const std::string& tag) {
    return std::make_shared<engine::FunctionTemplate>(name, [name, tag](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode(name, parent);
        node->SetTag(tag);
        return node;
    });
}

/// The warning label: a screen rectangle with a text.
inline engine::TemplateRef WarningLabel() {
    return std::make_shared<engine::FunctionTemplate>("MaxText", [](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode("MaxText", parent);
        node->AddComponent<engine::UiRect>();
        node->AddComponent<engine::Text>()->text = "MAX";
        return node;
    });
}

/// A waiter as the level's template builds one: a body tagged "waiter" on the body layer,
/// its agent and animator, the stack node in front of the chest and the anchor over the head.
inline engine::TemplateRef WaiterTemplate() {
    return std::make_shared<engine::FunctionTemplate>("Waiter", [](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode("Waiter", parent);
        node->SetTag("waiter");
        node->SetLayer(BodyLayer);
        auto* capsule = node->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0.0f, 1.0f, 0.0f});
        capsule->SetMovingBody(true);
        node->AddComponent<engine::NavAgent>();
        auto* animator = node->AddComponent<engine::Animator>();
        animator->controller = "Character";
        engine::Node* stack = world.CreateNode("Stack", node);
        stack->SetLocalPosition({0.0f, 1.2f, 0.4f});
        engine::Node* head = world.CreateNode("Head", node);
        head->SetLocalPosition({0.0f, 2.5f, 0.0f});
        auto* waiter = node->AddComponent<Waiter>();
        waiter->MaxTransform = head;
        waiter->_pizzaHolder = stack;
        waiter->_animator = animator;
        return node;
    });
}

/// What a test changes in the scene below.
struct SceneOptions {
    /// Remote data and the ad manager, so that rewarded ads load (about 3 s after start).
    bool ads = false;
    /// The player's character, walked by pointer drags.
    bool player = false;
    glm::vec3 playerAt{0.0f, 0.0f, -8.0f};
    /// Preference values stored before the level starts ("WCountLevel1"...).
    std::vector<std::pair<std::string, int>> stored{};
};

/// A restaurant floor as the game builds one, with what survives scene loads (the screens
/// manager with the labels' parent and both upgrade dialogs, and with ads the remote data
/// and the ad manager) and the level's 30 x 30 m walkable floor with its grid, camera, game
/// manager and templates holder. Machines, tables, offices and waiters are added by the test.
struct StaffScene {
    explicit StaffScene(const SceneOptions& options = {}) {
        engine::Random::Seed(10);
        for (const auto& [key, value] : options.stored) game.prefs->SetInt(key, value);
        world.AddSystem<engine::Physics>(world);
        world.AddSystem<engine::Navigation>(world);
        BuildScreens(options.ads);
        BuildLevel();
        if (options.player) BuildPlayer(options.playerAt);
        Step();  // first activations
    }

    void BuildScreens(bool ads) {
        engine::Node* screens = world.CreateNode("Screens");
        screens->AddComponent<engine::Canvas>();
        ui = screens->AddComponent<UIManager>();
        labels = world.CreateNode("Labels", screens);
        labels->AddComponent<engine::UiRect>();
        ui->MaxTextParent = labels;

        engine::ScreenGroup* playerGroup = Group("PlayerDialog", screens);
        playerDialog = playerGroup->GetNode()->AddComponent<PlayerDialog>();
        playerDialog->dialogGroup = playerGroup;
        ui->playerDialog = playerDialog;

        engine::ScreenGroup* waiterGroup = Group("WaiterDialog", screens);
        engine::Node* panel = waiterGroup->GetNode();
        waiterDialog = panel->AddComponent<WaiterDialog>();
        waiterDialog->dialogGroup = waiterGroup;
        waiterDialog->Speed = MakeButton("Speed", panel, true);
        waiterDialog->Capacity = MakeButton("Capacity", panel, true);
        waiterDialog->Counter = MakeButton("Counter", panel, true);
        waiterDialog->FSpeed = MakeButton("FSpeed", panel);
        waiterDialog->FCapacity = MakeButton("FCapacity", panel);
        waiterDialog->FCount = MakeButton("FCount", panel);
        waiterDialog->SpeedProgress = Bar("SpeedProgress", panel);
        waiterDialog->CapacityProgress = Bar("CapacityProgress", panel);
        waiterDialog->CounterProgress = Bar("CounterProgress", panel);
        waiterDialog->closeBTN = MakeButton("Close", panel);
        ui->waiterDialog = waiterDialog;

        if (ads) {
            world.CreateNode("Remote")->AddComponent<RemoteData>();
            this->ads = world.CreateNode("Ads")->AddComponent<AdManager>();
        }
    }

    void BuildLevel() {
        engine::Node* cameraNode = world.CreateNode("Main Camera");
        cameraNode->SetTag(engine::Camera::MainCameraTag);
        cameraNode->SetPosition({0.0f, 20.0f, -14.0f});
        cameraNode->LookAt(glm::vec3(0.0f));
        camera = cameraNode->AddComponent<engine::Camera>();

        engine::Node* floor = world.CreateNode("Floor");
        floor->SetLayer(WalkLayer);
        floor->SetPosition({0.0f, -0.1f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({30.0f, 0.2f, 30.0f});
        auto* grid = world.CreateNode("Grid")->AddComponent<engine::NavGrid>();
        grid->walkableMask = engine::LayerBit(WalkLayer);

        manager = world.CreateNode("Game")->AddComponent<GameManager>();
        prefabs = world.CreateNode("Templates")->AddComponent<PrefabHolder>();
        prefabs->Pizza = TaggedItem("Pizza", "pizza");
        prefabs->MaxText = WarningLabel();
        prefabs->WaiterPrefab = WaiterTemplate();
    }

    void BuildPlayer(const glm::vec3& at) {
        engine::Node* body = world.CreateNode("Player");
        body->SetTag("Player");
        body->SetLayer(BodyLayer);
        body->SetPosition(at);
        auto* capsule = body->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0.0f, 1.0f, 0.0f});
        capsule->SetMovingBody(true);
        body->AddComponent<engine::NavAgent>();
        player = body->AddComponent<Player>();
        player->SetWalkLayers({WalkLayer});
        player->_pizzaHolder = world.CreateNode("Stack", body);
    }

    engine::ScreenGroup* Group(const std::string& name, engine::Node* parent) {
        engine::Node* node = world.CreateNode(name, parent);
        node->AddComponent<engine::UiRect>();
        auto* group = node->AddComponent<engine::ScreenGroup>();
        group->Hide();
        return group;
    }
    /// A button with its image, and a price label as child 0 when asked.
    engine::Button* MakeButton(const std::string& name, engine::Node* parent, bool withLabel = false) {
        engine::Node* node = world.CreateNode(name, parent);
        node->AddComponent<engine::UiRect>();
        node->AddComponent<engine::Image>();
        if (withLabel) {
            engine::Node* label = world.CreateNode(name + "Label", node);
            label->AddComponent<engine::UiRect>();
            label->AddComponent<engine::Text>();
        }
        return node->AddComponent<engine::Button>();
    }
    engine::Image* Bar(const std::string& name, engine::Node* parent) {
        engine::Node* node = world.CreateNode(name, parent);
        node->AddComponent<engine::UiRect>();
        return node->AddComponent<engine::Image>();
    }
    static std::string LabelOf(const engine::Button* button) {
        return button->GetNode()->Child(0)->GetComponent<engine::Text>()->text;
    }
    static bool Showing(const Dialog& dialog) {
        const engine::ScreenGroup* group = dialog.dialogGroup.Get();
        return group && group->interactable && group->Alpha() > 0.0f;
    }

    /// An office at `at` with a 4 x 4 m zone and its spawn node at its centre.
    OfficeManager* AddOffice(Office_For kind, const glm::vec3& at) {
        engine::Node* node = world.CreateNode(kind == Office_For::Owner ? "PlayerOffice" : "WaiterOffice");
        node->SetPosition(at);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetTrigger(true);
        zone->SetCenter({0.0f, 1.0f, 0.0f});
        zone->SetSize({4.0f, 2.0f, 4.0f});
        auto* office = node->AddComponent<OfficeManager>();
        office->office_For = kind;
        office->WaiterSpawner = world.CreateNode("Spawn", node);
        return office;
    }

    /// A pizza machine at `at` with a 3 x 3 m serving zone, its two lines on top and the
    /// waiters' stop point inside the zone, in front of it. `pizzas` lie on its lines
    /// already, line 1 first.
    PizzaMaker* AddMachine(const glm::vec3& at, int pizzas = 0, float makingSpeed = 2.0f) {
        engine::Node* node = world.CreateNode("Machine" + std::to_string(machines.size()));
        node->SetPosition(at);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetTrigger(true);
        zone->SetCenter({0.0f, 1.0f, 0.0f});
        zone->SetSize({3.0f, 2.0f, 3.0f});
        engine::Node* line1 = world.CreateNode("Line1", node);
        line1->SetLocalPosition({-0.3f, 1.0f, 0.0f});
        engine::Node* line2 = world.CreateNode("Line2", node);
        line2->SetLocalPosition({0.3f, 1.0f, 0.0f});
        engine::Node* stop = world.CreateNode("WaiterStopPoint", node);
        stop->SetLocalPosition({0.0f, 0.0f, -1.0f});
        auto* machine = node->AddComponent<PizzaMaker>();
        machine->MaxPizzaInOneLine = 10;
        machine->PizzaMakingSpeed = makingSpeed;
        machine->PizzaPosition1 = line1;
        machine->PizzaPosition2 = line2;
        machine->WaiterStopPoint = stop;
        for (int i = 0; i < pizzas; ++i) {
            engine::Node* line = i % 2 == 0 ? line1 : line2;
            engine::Node* pizza = world.Instantiate(*prefabs->Pizza, line);
            pizza->SetLocalPosition({0.0f, 0.25f * static_cast<float>(line->ChildCount()), 0.0f});
        }
        machines.push_back(machine);
        return machine;
    }

    /// A dining table at `at` with a 3 x 3 m zone, its pizza holder on top and the waiters'
    /// stop point inside the zone; `pizzas` lie on it already.
    TableController* AddTable(const glm::vec3& at, int pizzas = 0) {
        engine::Node* node = world.CreateNode("Table" + std::to_string(tables.size()));
        node->SetPosition(at);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetTrigger(true);
        zone->SetCenter({0.0f, 1.0f, 0.0f});
        zone->SetSize({3.0f, 2.0f, 3.0f});
        engine::Node* holder = world.CreateNode("PizzaHolder", node);
        holder->SetLocalPosition({0.0f, 1.0f, 0.0f});
        engine::Node* stop = world.CreateNode("WaiterStopPoint", node);
        stop->SetLocalPosition({0.0f, 0.0f, -1.0f});
        auto* table = node->AddComponent<TableController>();
        table->PizzaHolder = holder;
        table->WaiterStopPoint = stop;
        for (int i = 0; i < pizzas; ++i) table->AddPizza(world.Instantiate(*prefabs->Pizza, holder));
        tables.push_back(table);
        return table;
    }

    /// A delivery counter at `at` with a 3 x 3 m zone, its pizza, box and spawn nodes on top
    /// and the waiters' hold point inside the zone.
    DeliveryHandler* AddCounter(const glm::vec3& at) {
        engine::Node* node = world.CreateNode("Delivery");
        node->SetPosition(at);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetTrigger(true);
        zone->SetCenter({0.0f, 1.0f, 0.0f});
        zone->SetSize({3.0f, 2.0f, 3.0f});
        auto* counter = node->AddComponent<DeliveryHandler>();
        counter->PizzaHolder = world.CreateNode("PizzaHolder", node);
        counter->BoxHolder = world.CreateNode("BoxHolder", node);
        counter->BoxSpawner = world.CreateNode("BoxSpwner", node);
        engine::Node* hold = world.CreateNode("WaiterHoldPoint", node);
        hold->SetLocalPosition({0.0f, 0.0f, -1.0f});
        counter->WaiterHoldPoint = hold;
        return counter;
    }

    /// A waiter standing at `at`, as an office makes one.
    Waiter* AddWaiter(const glm::vec3& at) {
        engine::Node* node = world.Instantiate(*prefabs->WaiterPrefab, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return node->GetComponent<Waiter>();
    }
    /// A pizza lying on the floor, not yet offered to anyone.
    engine::Node* Pizza(const glm::vec3& at = {2.0f, 0.0f, 2.0f}) {
        return world.Instantiate(*prefabs->Pizza, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    /// Tap to play.
    void StartPlay() { ui->OnClickTapToPlay(); }
    /// Walks the player toward `target` with one held drag, as a finger would, and lifts
    /// the finger once there; false when it did not get there within `seconds`.
    bool WalkTo(const glm::vec3& target, double seconds = 10.0) {
        engine::Node* body = player->GetNode();
        const glm::vec3 way = target - body->Position();
        const glm::vec2 drag = glm::normalize(glm::vec2(way.x, way.z)) * 100.0f;
        world.GetPointer().Press(Centre);
        Step();
        world.GetPointer().Move(Centre + drag);
        const bool arrived = RunUntil(
            [&] {
                const glm::vec3 left = target - body->Position();
                return glm::length(glm::vec2(left.x, left.z)) < 0.3f;
            },
            seconds);
        world.GetPointer().Release(world.GetPointer().Position());
        Step();
        return arrived;
    }

    void Step() { world.Step(Frame); }
    void Run(double seconds) { game.Run(seconds, Frame); }
    /// Runs frames until `done` holds, at most `seconds` of game time; false when it never did.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = Now() + seconds;
        while (!done()) {
            if (Now() >= end) return false;
            Step();
        }
        return true;
    }
    double Now() const { return world.GetTime().gameTime; }
    static float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    testing_support::GameWorld game;
    engine::World& world = game.world;

    UIManager* ui = nullptr;
    engine::Node* labels = nullptr;
    PlayerDialog* playerDialog = nullptr;
    WaiterDialog* waiterDialog = nullptr;
    AdManager* ads = nullptr;
    engine::Camera* camera = nullptr;
    GameManager* manager = nullptr;
    PrefabHolder* prefabs = nullptr;
    Player* player = nullptr;
    std::vector<PizzaMaker*> machines;
    std::vector<TableController*> tables;
};

}  // namespace staff_test
