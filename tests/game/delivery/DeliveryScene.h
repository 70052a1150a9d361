#pragma once
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "../player/PlayerScene.h"
#include "Walking.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Template.h"
#include "game/delivery/Bike.h"
#include "game/delivery/BikeSpawner.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/economy/MoneyController.h"

namespace delivery_test {

using player_test::Frame;

/// Where the fixture's pieces stand on the 20 x 20 m floor. The bike lane starts just
/// beside the counter and runs along it to the stop point.
const glm::vec3 CounterAt{4.0f, 0.0f, 0.0f};
const glm::vec3 SpawnAt{4.0f, 0.0f, 3.5f};
const glm::vec3 StopAt{-2.0f, 0.0f, 3.5f};
const glm::vec3 EndAt{-8.0f, 0.0f, -8.0f};
const glm::vec3 PileAt{-7.0f, 0.0f, -3.0f};
/// Height of the counter's pizza holder: not the 1.4 m the dropped pizzas fly to.
constexpr float CounterTop = 1.0f;
/// A box grows out of this scale.
constexpr float BoxStartScale = 0.2f;

/// A trigger zone, 2 m wide and 2 m high, standing on its node.
inline void AddZone(engine::Node& node) {
    auto* zone = node.AddComponent<engine::BoxCollider>();
    zone->SetTrigger(true);
    zone->SetSize({2.0f, 2.0f, 2.0f});
    zone->SetCenter({0.0f, 1.0f, 0.0f});
}

/// A pizza box tagged "box": its base first, its lid second, made small to grow.
inline std::shared_ptr<const engine::Template> BoxTemplate() {
    return std::make_shared<engine::FunctionTemplate>("PizzaBox", [](engine::World& world, engine::Node* parent) {
        engine::Node* box = world.CreateNode("PizzaBox", parent);
        box->SetTag("box");
        box->SetLocalScale(glm::vec3(BoxStartScale));
        world.CreateNode("Base", box);
        world.CreateNode("Lid", box)->SetLocalPosition({0.0f, 0.08f, -0.25f});
        return box;
    });
}

/// A money note the size the game's note has, so the pile can measure it.
inline std::shared_ptr<const engine::Template> NoteTemplate() {
    return std::make_shared<engine::FunctionTemplate>("Money", [](engine::World& world, engine::Node* parent) {
        engine::Node* note = world.CreateNode("Money", parent);
        note->AddComponent<engine::Renderable>()->size = {0.5f, 0.05f, 0.26f};
        return note;
    });
}

/// A bike: its zone, and the load node on its rack.
inline std::shared_ptr<const engine::Template> BikeTemplate() {
    return std::make_shared<engine::FunctionTemplate>("Bike", [](engine::World& world, engine::Node* parent) {
        engine::Node* bike = world.CreateNode("Bike", parent);
        AddZone(*bike);
        engine::Node* load = world.CreateNode("Load", bike);
        load->SetLocalPosition({0.0f, 1.0f, -0.6f});
        bike->AddComponent<Bike>()->PizzaHolder = load;
        return bike;
    });
}

/// The player's level with the delivery area as the Delivery template lays it out: the
/// counter with its zone and holders, the bike spawner with its three points and its
/// money pile. Play has started.
struct DeliveryScene : player_test::PlayerScene {
    DeliveryScene() {
        prefabs->PizzaBox = BoxTemplate();
        prefabs->Money = NoteTemplate();
        prefabs->Bike = BikeTemplate();

        engine::Node* counterNode = world.CreateNode("Delivery");
        counterNode->SetPosition(CounterAt);
        AddZone(*counterNode);
        counter = counterNode->AddComponent<DeliveryHandler>();
        counter->WaiterHoldPoint = Point("WaiterHoldPoint", counterNode, {-1.5f, 0.0f, 0.0f});
        counter->PizzaHolder = Point("PizzaHolder", counterNode, {0.3f, CounterTop, 0.4f});
        counter->BoxSpawner = Point("BoxSpwner", counterNode, {0.0f, CounterTop, -0.2f});
        counter->BoxHolder = Point("BoxHolder", counterNode, {-0.3f, CounterTop, -0.4f});

        engine::Node* pileNode = world.CreateNode("BikeMoney");
        pileNode->SetPosition(PileAt);
        world.CreateNode("Notes", pileNode);
        AddZone(*pileNode);
        pile = pileNode->AddComponent<MoneyController>();

        engine::Node* spawnerNode = world.CreateNode("Bikes");
        spawner = spawnerNode->AddComponent<BikeSpawner>();
        spawner->SpawnerPoint = Point("SpwnerPoint", spawnerNode, SpawnAt);
        spawner->StopPoint = Point("StopPoint", spawnerNode, StopAt);
        spawner->EndPoint = Point("EndPoint", spawnerNode, EndAt);
        spawner->moneyController = pile;

        manager->OnGameStartEvent();
        world.Step(Frame);  // first activations
    }

    engine::Node* Point(const std::string& name, engine::Node* parent, const glm::vec3& local) {
        engine::Node* node = world.CreateNode(name, parent);
        node->SetLocalPosition(local);
        return node;
    }

    template <class Stop>
    void WalkTo(const glm::vec3& target, Stop stop) {
        walking::WalkTo(*this, target, stop);
    }
    void WalkTo(const glm::vec3& target) { walking::WalkTo(*this, target); }
    template <class Done>
    double RunUntil(Done done, double seconds = 20.0) {
        return walking::RunUntil(*this, done, seconds);
    }

    int Pizzas() const { return counter->PizzaHolder->ChildCount(); }
    int Boxes() const { return counter->BoxHolder->ChildCount(); }
    int Carried() const { return player->HolderPizza(); }
    int Notes() const { return pile->PrefabParent->ChildCount(); }
    /// The bike at the spawner (riding in or waiting), or nullptr.
    engine::Node* WaitingBike() const {
        const engine::Node* spawn = spawner->SpawnerPoint.Get();
        return spawn->ChildCount() > 0 ? spawn->Child(0) : nullptr;
    }
    /// Sounds played so far.
    int Plays() {
        int plays = 0;
        for (const auto& entry : Audio().Entries())
            plays += entry.action == engine::RecordingAudioSystem::Entry::Action::Play ? 1 : 0;
        return plays;
    }
    int BikesInWorld() const { return static_cast<int>(world.FindObjectsOfType<Bike>().size()); }

    DeliveryHandler* counter = nullptr;
    MoneyController* pile = nullptr;
    BikeSpawner* spawner = nullptr;
};

}  // namespace delivery_test
