#include "game/delivery/Bike.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/PlayLedger.h"
#include "game/core/PrefabHolder.h"
#include "game/delivery/BikeSpawner.h"
#include "game/economy/MoneyController.h"
#include "game/player/Player.h"

namespace {

// Height of each item above the one below it on the bike, metres.
constexpr float LoadStep = 0.1f;
// Seconds between two items handed over, and between two notes paid.
constexpr double HandOverSeconds = 0.1;
constexpr double NoteSeconds = 0.1;
// Seconds the bike waits after its last note before it rides off.
constexpr double DepartSeconds = 3.0;

}  // namespace

void Bike::OnFirstActive() {
    bikeSpawner = GetNode()->GetComponentInParent<BikeSpawner>();
    if (!bikeSpawner)
        engine::Log::Error("Bike: the bike \"" + GetNode()->Name() + "\" is not under a BikeSpwner; it pays nothing and never leaves");
    if (!PizzaHolder)
        engine::Log::Error("Bike: the bike \"" + GetNode()->Name() + "\" has no PizzaHolder; it takes no boxes");
}

void Bike::OnTriggerEnter(engine::Node& other) {
    if (!other.CompareTag("Player") || isTriggered) return;
    isTriggered = true;
    Player* player = other.GetComponentInParent<Player>();
    if (!player || !PizzaHolder) return;
    // Only boxes on top start a handover (the pizzas under them then go too).
    if (!player->IsHoldPizza() && player->HolderPizza() > 0) StartTask(ServedPizza(player));
}

void Bike::OnTriggerLeave(engine::Node& other) {
    if (other.CompareTag("Player")) isTriggered = false;
}

engine::Task Bike::ServedPizza(engine::Handle<Player> player) {
    engine::World& world = GetWorld();
    // Notes still to pay: one for each item this visit hands over.
    int Counter = 0;
    while (isTriggered) {
        Player* giver = player.Get();
        engine::Node* item = giver ? giver->GetLastPizza() : nullptr;
        engine::Node* load = PizzaHolder.Get();
        if (!item || !load) break;
        const int n = load->ChildCount();
        item->SetParent(load, true);
        world.Tweens().Kill(*item);
        world.Tweens().LocalJump(*item, {0.0f, LoadStep * static_cast<float>(n), 0.0f}, 1.0f, 1, 0.5f);
        item->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ++Counter;
        co_await engine::WaitSeconds{HandOverSeconds};
    }
    // Only what this visit handed over is paid: an earlier visit paid for the rest.
    while (Counter != 0) {
        --Counter;
        const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
        const BikeSpawner* spawner = bikeSpawner.Get();
        MoneyController* pile = spawner ? spawner->moneyController.Get() : nullptr;
        if (!pile || !prefabs || !prefabs->Money) {
            engine::Log::Error("Bike: no money pile or Money template to pay into; " + std::to_string(Counter + 1) +
                               " notes are not paid");
            break;
        }
        pile->MoneyArrived(world.Instantiate(*prefabs->Money, GetNode()->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
        if (PlayLedger* ledger = Ledger(world)) ledger->DeliveryPaid();
        co_await engine::WaitSeconds{NoteSeconds};
    }
    co_await engine::WaitSeconds{DepartSeconds};
    BikeSpawner* spawner = bikeSpawner.Get();
    if (!spawner || leaving_ || spawner->Bike.Get() != this) co_return;
    leaving_ = true;
    spawner->MoveToEnd();
}

void Bike::DescribeFields(engine::FieldTable<Bike>& fields) { fields.Add("PizzaHolder", &Bike::PizzaHolder); }
