#pragma once
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "../GameWorld.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/RecordingAudioSystem.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/staff/Waiter.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"

namespace restaurant_test {

constexpr int WalkLayer = 3;
constexpr int BodyLayer = 8;
constexpr double Frame = 1.0 / 60.0;
/// The drawn box of a money note, metres; the pile's grid is spaced by it.
constexpr glm::vec3 NoteSize{0.4f, 0.02f, 0.2f};
/// Where the player stands clear of every zone.
constexpr glm::vec3 Aisle{0.0f, 0.0f, 0.0f};

/// A bare node with a tag: a pizza ("pizza") or a box ("box").
inline std::shared_ptr<const engine::Template> TaggedItem(const std::string& name, const std::string& tag) {
    return std::make_shared<engine::FunctionTemplate>(name, [name, tag](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode(name, parent);
        node->SetTag(tag);
        return node;
    });
}

/// A money note: a thin box of NoteSize.
inline std::shared_ptr<const engine::Template> Note() {
    return std::make_shared<engine::FunctionTemplate>("Money", [](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode("Money", parent);
        node->AddComponent<engine::Renderable>()->size = NoteSize;
        return node;
    });
}

/// A world as the game runs in, like testing_support::GameWorld, but on a preference store
/// that the test owns: a second world on the same store is the game started again.
struct StoreWorld {
    explicit StoreWorld(engine::PreferenceStore& store)
        : prefs(store), platform(testing_support::GameWorld::HeadlessSettings()) {
        world.AddSystem<engine::PlatformSystem>(platform);
        world.AddSystem<engine::PreferenceSystem>(prefs);
    }

    engine::PreferenceStore& prefs;
    engine::PlatformServices platform;
    engine::World world;
};

/// A small restaurant floor: a 20 x 20 m walkable floor with its grid, the screens manager
/// (money total, player dialog), sound and ad managers, the game manager, the templates
/// holder (pizza, box, note) and the player's character (body tagged "Player", agent,
/// stack). Machines, tables and piles are added by the test, each with its trigger zone;
/// the player starts in the aisle, clear of every zone. Play has not started.
struct Restaurant {
    explicit Restaurant(engine::PreferenceStore& store) : game(store) {
        world.AddSystem<engine::Physics>(world);
        world.AddSystem<engine::Navigation>(world);

        engine::Node* screens = world.CreateNode("Screens");
        screens->AddComponent<engine::Canvas>();
        ui = screens->AddComponent<UIManager>();
        engine::Node* labels = world.CreateNode("Labels", screens);
        labels->AddComponent<engine::UiRect>();
        ui->MaxTextParent = labels;
        ui->playerDialog = world.CreateNode("PlayerDialog", screens)->AddComponent<PlayerDialog>();
        world.CreateNode("Sound")->AddComponent<AudioManager>();
        world.CreateNode("Ads")->AddComponent<AdManager>();

        engine::Node* floor = world.CreateNode("Floor");
        floor->SetLayer(WalkLayer);
        floor->SetPosition({0.0f, -0.1f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 0.2f, 20.0f});
        auto* grid = world.CreateNode("Grid")->AddComponent<engine::NavGrid>();
        grid->walkableMask = engine::LayerBit(WalkLayer);

        manager = world.CreateNode("Game")->AddComponent<GameManager>();
        prefabs = world.CreateNode("Templates")->AddComponent<PrefabHolder>();
        prefabs->Pizza = TaggedItem("Pizza", "pizza");
        prefabs->PizzaBox = TaggedItem("PizzaBox", "box");
        prefabs->Money = Note();

        body = world.CreateNode("Player");
        body->SetTag("Player");
        body->SetLayer(BodyLayer);
        body->SetPosition(Aisle);
        auto* capsule = body->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0.0f, 1.0f, 0.0f});
        capsule->SetMovingBody(true);
        body->AddComponent<engine::NavAgent>();
        stack = world.CreateNode("Stack", body);
        stack->SetLocalPosition({0.0f, 1.2f, 0.4f});
        player = body->AddComponent<Player>();
        player->SetWalkLayers({WalkLayer});
        player->_pizzaHolder = stack;
    }

    /// A pizza machine at `at` with a 2 m serving zone and its two lines side by side.
    PizzaMaker* AddMachine(const glm::vec3& at, int maxInOneLine = 5, float makingSpeed = 2.0f) {
        engine::Node* node = world.CreateNode("PizzaMachine");
        node->SetPosition(at);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetSize({2.0f, 2.0f, 2.0f});
        zone->SetTrigger(true);
        auto* machine = node->AddComponent<PizzaMaker>();
        machine->MaxPizzaInOneLine = maxInOneLine;
        machine->PizzaMakingSpeed = makingSpeed;
        machine->PizzaPosition1 = world.CreateNode("Line1", node);
        machine->PizzaPosition1->SetLocalPosition({-0.4f, 1.0f, 0.0f});
        machine->PizzaPosition2 = world.CreateNode("Line2", node);
        machine->PizzaPosition2->SetLocalPosition({0.4f, 1.0f, 0.0f});
        machine->MaxWarning = world.CreateNode("Full", node);
        machine->MaxWarning->SetActive(false);
        return machine;
    }

    /// A money pile at local `at` under `parent` (a root when none): its 1.5 m zone, and
    /// its note node holding `placed` notes laid out at design time.
    MoneyController* AddPile(const glm::vec3& at, engine::Node* parent = nullptr, int placed = 0) {
        engine::Node* node = world.CreateNode("MoneyPile", parent);
        node->SetLocalPosition(at);
        engine::Node* notes = world.CreateNode("Notes", node);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetSize({1.5f, 1.0f, 1.5f});
        zone->SetCenter({0.0f, 0.5f, 0.0f});
        zone->SetTrigger(true);
        auto* pile = node->AddComponent<MoneyController>();
        pile->Row = 3;
        pile->Column = 2;
        pile->Spacing = {0.02f, 0.01f, 0.03f};
        pile->MoneyPrefab = prefabs->Money;
        for (int i = 0; i < placed; ++i) world.Instantiate(*prefabs->Money, notes);
        return pile;
    }

    /// A dining table at `at` with a 3 m zone, a table top 0.8 m up, two chairs and its
    /// money pile 3 m towards -Z, clear of the table's zone.
    TableController* AddTable(const glm::vec3& at) {
        engine::Node* node = world.CreateNode("Table1");
        node->SetPosition(at);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetSize({3.0f, 2.0f, 3.0f});
        zone->SetCenter({0.0f, 1.0f, 0.0f});
        zone->SetTrigger(true);
        auto* table = node->AddComponent<TableController>();
        table->PizzaHolder = world.CreateNode("PizzaHolder", node);
        table->PizzaHolder->SetLocalPosition({0.1f, 0.8f, -0.2f});
        for (float side : {-1.0f, 1.0f}) {
            engine::Node* chair = world.CreateNode("Chair", node);
            chair->SetLocalPosition({side, 0.0f, 0.0f});
            table->chairs.emplace_back(chair);
        }
        AddPile({0.0f, 0.0f, -3.0f}, node);
        return table;
    }

    /// A waiter standing at `at` (body tagged "waiter", agent, stack); it starts walking its
    /// own rounds some 3 s after its first activation.
    Waiter* AddWaiter(const glm::vec3& at) {
        engine::Node* node = world.CreateNode("Waiter");
        node->SetTag("waiter");
        node->SetLayer(BodyLayer);
        node->SetPosition(at);
        auto* capsule = node->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0.0f, 1.0f, 0.0f});
        capsule->SetMovingBody(true);
        node->AddComponent<engine::NavAgent>();
        auto* waiter = node->AddComponent<Waiter>();
        waiter->_pizzaHolder = world.CreateNode("Stack", node);
        return waiter;
    }

    void Start() { manager->OnGameStartEvent(); }
    void Step() { world.Step(Frame); }
    void Run(double seconds) {
        const double end = world.GetTime().gameTime + seconds - 1e-9;
        while (world.GetTime().gameTime < end) Step();
    }
    /// Puts the character at `at` and runs until the zones have seen it (a physics step).
    void PlayerTo(const glm::vec3& at) {
        body->SetPosition(at);
        const auto steps = world.GetTime().frameCount;
        do Step();
        while (world.GetTime().frameCount - steps < 2);
    }
    /// Offers `count` new items to the player's stack.
    void Give(int count, bool isBox = false) {
        for (int i = 0; i < count; ++i) player->GetPizza(world.Instantiate(isBox ? *prefabs->PizzaBox : *prefabs->Pizza), isBox);
    }

    int TotalMoney() const { return ui->TotalMoney(); }
    engine::RecordingAudioSystem& Audio() { return dynamic_cast<engine::RecordingAudioSystem&>(game.platform.Audio()); }

    StoreWorld game;
    engine::World& world = game.world;
    UIManager* ui = nullptr;
    GameManager* manager = nullptr;
    PrefabHolder* prefabs = nullptr;
    engine::Node* body = nullptr;
    engine::Node* stack = nullptr;
    Player* player = nullptr;
};

/// A restaurant on its own in-memory store.
struct FreshRestaurant {
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
    Restaurant scene{*store};
};

}  // namespace restaurant_test
