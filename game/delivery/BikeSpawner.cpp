#include "game/delivery/BikeSpawner.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/PrefabHolder.h"
#include "game/delivery/Bike.h"
#include "game/economy/MoneyController.h"

namespace {

// Seconds a bike takes to ride in to the stop point, and to ride off to the end point.
constexpr float RideSeconds = 5.0f;

}  // namespace

void BikeSpawner::OnFirstActive() {
    if (!SpawnerPoint || !StopPoint || !EndPoint)
        engine::Log::Error("BikeSpwner: the spawner \"" + GetNode()->Name() +
                           "\" lacks SpwnerPoint, StopPoint or EndPoint; no bike comes");
    if (!moneyController)
        engine::Log::Error("BikeSpwner: the spawner \"" + GetNode()->Name() + "\" has no moneyController; bikes pay nothing");
}

void BikeSpawner::LoadBike() {
    engine::Node* spawnAt = SpawnerPoint.Get();
    const engine::Node* stop = StopPoint.Get();
    if (!spawnAt || !stop || spawnAt->ChildCount() > 0) return;
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    if (!prefabs || !prefabs->Bike) {
        engine::Log::Error("BikeSpwner: the templates holder has no Bike template; no bike comes");
        return;
    }
    engine::Node* made = GetWorld().Instantiate(*prefabs->Bike, spawnAt);
    Bike = made->GetComponent<::Bike>();
    if (!Bike) engine::Log::Error("BikeSpwner: the Bike template carries no Bike component; it takes no boxes");
    GetWorld().Tweens().Move(*made, stop->Position(), RideSeconds);
}

void BikeSpawner::MoveToEnd() {
    ::Bike* bike = Bike.Get();
    engine::Node* end = EndPoint.Get();
    if (!bike || !end) return;
    engine::Node* node = bike->GetNode();
    node->SetParent(end, true);
    engine::World& world = GetWorld();
    // A ride-in that has not yet arrived would pull the bike back to the stop point.
    world.Tweens().Kill(*node);
    const engine::Handle<engine::Node> leaving = node;
    // Removed on arrival, load and all: otherwise every bike of the session piles up there.
    world.Tweens().Move(*node, end->Position(), RideSeconds).OnComplete([leaving] {
        if (engine::Node* arrived = leaving.Get()) arrived->GetWorld().Destroy(arrived);
    });
}

void BikeSpawner::DescribeFields(engine::FieldTable<BikeSpawner>& fields) {
    fields.Add("SpwnerPoint", &BikeSpawner::SpawnerPoint)
        .Add("StopPoint", &BikeSpawner::StopPoint)
        .Add("EndPoint", &BikeSpawner::EndPoint)
        .Add("moneyController", &BikeSpawner::moneyController)
        .Method("LoadBike", &BikeSpawner::LoadBike);
}
