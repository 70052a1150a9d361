#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "../GameWorld.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/dining/Customer.h"
#include "game/dining/CustomerSpawner.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/player/CameraFollower.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"

namespace dining_test {

constexpr double Frame = 1.0 / 60.0;

/// A customer as the level's template builds one: an animator, a tinted body, and a speech
/// bubble with its text above the head.
inline engine::TemplateRef CustomerTemplate() {
    return std::make_shared<engine::FunctionTemplate>("Customer", [](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode("Customer", parent);
        auto* animator = node->AddComponent<engine::Animator>();
        animator->controller = "Character";
        engine::Node* body = world.CreateNode("Body", node);
        auto* shape = body->AddComponent<engine::Renderable>();
        shape->shape = engine::PrimitiveShape::Capsule;
        engine::Node* bubble = world.CreateNode("Bubble", node);
        bubble->SetLocalPosition({0.0f, 2.5f, 0.0f});
        auto* text = world.CreateNode("Text", bubble)->AddComponent<engine::Text>();
        auto* customer = node->AddComponent<Customer>();
        customer->animator = animator;
        customer->bubble = bubble;
        customer->DialogText = text;
        customer->meshRenderer = shape;
        customer->colors = {{1.0f, 0.2f, 0.2f, 1.0f}, {0.2f, 1.0f, 0.2f, 1.0f}, {0.2f, 0.2f, 1.0f, 1.0f}};
        return node;
    });
}

/// What a test changes in the scene below.
struct SceneOptions {
    bool started = true;
    /// The waiting area: the centre and size of LinePoint's box. A tiny box at the spawner
    /// makes new customers arrive where they appear.
    glm::vec3 lineAt{0.0f, 0.0f, 6.0f};
    glm::vec3 lineSize{2.0f, 1.0f, 2.0f};
    /// Preference values stored before the level starts ("PEatSpeed1"...).
    std::vector<std::pair<std::string, int>> stored{};
};

/// A small restaurant: the screens manager with the player dialog, the game manager, the
/// templates holder, and the customer spawner at the origin with its waiting area and its
/// two exit points. Tables are added by the test.
struct CustomerScene {
    explicit CustomerScene(const SceneOptions& options = {}) {
        for (const auto& [key, value] : options.stored) game.prefs->SetInt(key, value);
        engine::Node* screens = world.CreateNode("Screens");
        screens->AddComponent<engine::Canvas>();
        ui = screens->AddComponent<UIManager>();
        dialog = world.CreateNode("PlayerDialog", screens)->AddComponent<PlayerDialog>();
        ui->playerDialog = dialog;

        manager = world.CreateNode("Game")->AddComponent<GameManager>();
        prefabs = world.CreateNode("Templates")->AddComponent<PrefabHolder>();
        prefabs->CustomerPrefab = CustomerTemplate();
        prefabs->Money = std::make_shared<engine::FunctionTemplate>(
            "Money", [](engine::World& world, engine::Node* parent) {
                engine::Node* note = world.CreateNode("Money", parent);
                note->AddComponent<engine::Renderable>()->size = {0.3f, 0.05f, 0.15f};
                return note;
            });

        engine::Node* spawnerNode = world.CreateNode("Spawner");
        line = world.CreateNode("LinePoint", spawnerNode);
        line->SetPosition(options.lineAt);
        line->AddComponent<engine::BoxCollider>()->SetSize(options.lineSize);
        exitPoint = world.CreateNode("ExitPoint", spawnerNode);
        exitPoint->SetPosition({-6.0f, 0.0f, 0.0f});
        exit = world.CreateNode("Exit", spawnerNode);
        exit->SetPosition({-12.0f, 0.0f, 0.0f});
        spawner = spawnerNode->AddComponent<CustomerSpawner>();
        spawner->LinePoint = line;
        spawner->ExitPoint = exitPoint;
        spawner->Exit = exit;
        if (options.started) manager->OnGameStartEvent();
        world.Step(Frame);  // first activations: the spawner's ticks count from here
        activatedAt = world.GetTime().gameTime;
    }

    /// A dining table at `at` with its money pile and chairs one metre to each side in
    /// turn, every chair turned a quarter to face the table; `occupied` chairs already hold
    /// a guest.
    TableController* AddTable(const glm::vec3& at, int chairs, int occupied = 0) {
        engine::Node* node = world.CreateNode("Table" + std::to_string(tables.size()));
        node->SetPosition(at);
        auto* table = node->AddComponent<TableController>();
        engine::Node* holder = world.CreateNode("PizzaHolder", node);
        holder->SetLocalPosition({0.0f, 1.0f, 0.0f});
        table->PizzaHolder = holder;
        engine::Node* pile = world.CreateNode("MoneyPile", node);
        pile->SetLocalPosition({0.0f, 0.0f, -1.5f});
        world.CreateNode("Notes", pile);
        pile->AddComponent<MoneyController>();
        for (int i = 0; i < chairs; ++i) {
            engine::Node* chair = world.CreateNode("Chair" + std::to_string(i), node);
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            chair->SetLocalPosition({side * (1.0f + static_cast<float>(i / 2)), 0.0f, 0.0f});
            chair->SetLocalEulerAngles({0.0f, side * 90.0f, 0.0f});
            if (i < occupied) world.CreateNode("Guest", chair);
            table->chairs.emplace_back(chair);
        }
        tables.push_back(table);
        return table;
    }

    /// Puts `count` pizzas on the table, as a server would.
    void Serve(TableController& table, int count) {
        for (int i = 0; i < count; ++i) {
            engine::Node* pizza = world.CreateNode("Pizza", table.PizzaHolder.Get());
            pizza->SetTag("pizza");
            pizza->SetLocalPosition({0.0f, 0.05f * static_cast<float>(table.pizzas.size()), 0.0f});
            table.AddPizza(pizza);
            served.push_back({pizza, pizza->Position()});
        }
    }
    /// Served pizzas that a customer has taken: flying off the table, or already gone.
    int Taken() const {
        int taken = 0;
        for (const auto& [pizza, at] : served) {
            const engine::Node* node = pizza.Get();
            if (!node || glm::distance(node->Position(), at) > 1e-4f) ++taken;
        }
        return taken;
    }

    /// Money notes the table has paid into its pile.
    static int Paid(const TableController& table) {
        const MoneyController* pile = table.moneyController.Get();
        const engine::Node* notes = pile ? pile->PrefabParent.Get() : nullptr;
        return notes ? notes->ChildCount() : 0;
    }

    /// Empties a guest-held chair.
    void FreeChair(engine::Node& chair) {
        while (chair.ChildCount() > 0) world.DestroyImmediate(chair.Child(0));
    }

    /// Live customers of the spawner's list, in list order.
    std::vector<Customer*> Listed() const {
        std::vector<Customer*> listed;
        for (const auto& handle : spawner->Customers) {
            if (Customer* customer = handle.Get()) listed.push_back(customer);
        }
        return listed;
    }
    int CountInState(CUSTOMER_STATE state) const {
        int count = 0;
        for (const Customer* customer : world.FindObjectsOfType<Customer>()) count += customer->Customer_State == state;
        return count;
    }

    void Step() { world.Step(Frame); }
    void Run(double seconds) { game.Run(seconds, Frame); }
    /// Runs frames until `time` seconds after the spawner's first activation.
    void RunUntil(double time) {
        while (world.GetTime().gameTime < activatedAt + time - 1e-9) world.Step(Frame);
    }
    /// Runs frames until `done` holds, at most `seconds`; false when it never did.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = world.GetTime().gameTime + seconds;
        while (!done()) {
            if (world.GetTime().gameTime >= end) return false;
            world.Step(Frame);
        }
        return true;
    }
    double Now() const { return world.GetTime().gameTime - activatedAt; }

    testing_support::GameWorld game;
    engine::World& world = game.world;

    UIManager* ui = nullptr;
    PlayerDialog* dialog = nullptr;
    GameManager* manager = nullptr;
    PrefabHolder* prefabs = nullptr;
    engine::Node* line = nullptr;
    engine::Node* exitPoint = nullptr;
    engine::Node* exit = nullptr;
    CustomerSpawner* spawner = nullptr;
    std::vector<TableController*> tables;
    struct Served {
        engine::Handle<engine::Node> pizza;
        glm::vec3 at;
    };
    std::vector<Served> served;
    double activatedAt = 0.0;
};

}  // namespace dining_test
