#include "game/dining/TableController.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/PlayLedger.h"
#include "game/core/PrefabHolder.h"
#include "game/dining/CustomerSpwner.h"
#include "game/economy/MoneyController.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/staff/Waiter.h"

namespace {

// World height of the first pizza put on a table, metres, and the step of each further one.
constexpr float FirstPizzaHeight = 1.187f;
constexpr float PizzaHeight = 0.05f;

}  // namespace

bool TableController::Holds(const std::vector<engine::Handle<engine::Node>>& list, const engine::Node* pizza) {
    return std::any_of(list.begin(), list.end(), [pizza](const auto& entry) { return entry.Get() == pizza; });
}

void TableController::Forget(std::vector<engine::Handle<engine::Node>>& list, const engine::Node* pizza) {
    list.erase(std::remove_if(list.begin(), list.end(), [pizza](const auto& entry) { return entry.Get() == pizza; }),
               list.end());
}

engine::Node* TableController::UneatenPizza() const {
    for (auto entry = pizzas.rbegin(); entry != pizzas.rend(); ++entry) {
        if (engine::Node* pizza = entry->Get(); pizza && !Holds(eaten_, pizza)) return pizza;
    }
    return nullptr;
}

bool TableController::CheckForPizza() const { return UneatenPizza() != nullptr; }

int TableController::TotalPizza() const {
    const engine::Node* holder = PizzaHolder.Get();
    return holder ? holder->ChildCount() : 0;
}

engine::Node* TableController::LastPizza() const { return pizzas.back().Get(); }

void TableController::AddPizza(engine::Node* pizza) {
    if (!pizza || Holds(pizzas, pizza)) return;
    pizzas.emplace_back(pizza);
    if (PlayLedger* ledger = Ledger(GetWorld())) ledger->PizzaServed();
}

void TableController::RemovePizza(engine::Node* pizza) { Forget(pizzas, pizza); }

void TableController::OnFirstActive() {
    moneyController = GetNode()->GetComponentInChildren<MoneyController>();
    if (!moneyController)
        engine::Log::Error("TableController: the table \"" + GetNode()->Name() + "\" has no MoneyController among its nodes; its customers pay nothing");
    customerSpwner = GetWorld().FindObjectOfType<CustomerSpwner>();
    if (GameManager* game = GameManager::Instance.Get()) game->ScanLand();
    Invoke(
        [this] {
            if (CustomerSpwner* spawner = customerSpwner.Get()) spawner->SendNextCustomer();
        },
        3.0);
}

void TableController::OnTriggerEnter(engine::Node& other) {
    if (other.CompareTag("Player")) {
        isTriggered = true;
        Player* player = other.GetComponentInParent<Player>();
        if (!player) {
            engine::Log::Error("TableController: a body tagged Player entered without a Player component");
            return;
        }
        if (player->IsHoldBox()) return;
        StartTask(ServedPizza(player));
    } else if (other.CompareTag("waiter")) {
        isTriggered = true;
        Waiter* waiter = other.GetComponentInParent<Waiter>();
        if (!waiter) {
            engine::Log::Error("TableController: a body tagged waiter entered without a Waiter component");
            return;
        }
        StartTask(ServedPizza(waiter));
    }
}

void TableController::OnTriggerLeave(engine::Node& other) {
    if (other.CompareTag("Player") || other.CompareTag("waiter")) isTriggered = false;
}

void TableController::EatPizza(const glm::vec3& pos) {
    engine::Node* pizza = UneatenPizza();
    if (!pizza) return;
    eaten_.emplace_back(pizza);
    engine::World& world = GetWorld();
    if (PlayLedger* ledger = Ledger(world)) ledger->PizzaEaten();
    // A jump from the stack that is still landing would pull the pizza back onto the table.
    world.Tweens().Kill(*pizza);
    world.Tweens().Move(*pizza, pos, 0.2f);

    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    if (MoneyController* pile = moneyController.Get(); pile && prefabs && prefabs->Money) {
        pile->MoneyArrived(world.Instantiate(*prefabs->Money, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
    }

    const engine::Handle<engine::Node> eaten = pizza;
    Invoke(
        [this, eaten] {
            engine::Node* gone = eaten.Get();
            RemovePizza(gone);
            Forget(eaten_, gone);
            GetWorld().Destroy(gone);
        },
        0.3);
}

engine::Task TableController::ServedPizza(engine::Handle<Player> server) {
    return Unload(
        [server] {
            Player* player = server.Get();
            return player ? player->GetLastPizza() : nullptr;
        },
        true);
}

engine::Task TableController::ServedPizza(engine::Handle<Waiter> server) {
    return Unload(
        [server] {
            Waiter* waiter = server.Get();
            return waiter ? waiter->GetLastPizza() : nullptr;
        },
        false);
}

engine::Task TableController::Unload(std::function<engine::Node*()> topOfStack, bool feedback) {
    isServedPizza = true;
    while (isTriggered) {
        engine::Node* pizza = topOfStack();
        if (!pizza) break;
        if (Holds(arriving_, pizza)) {
            // Another task of this table (the server stepped out and in again) is already
            // carrying this pizza over; the next one is ours when it has landed.
            co_await engine::WaitSeconds{0.1};
            continue;
        }
        const engine::Handle<engine::Node> carried = pizza;
        arriving_.push_back(carried);
        if (const engine::Node* holder = PizzaHolder.Get()) {
            const glm::vec3 at = holder->Position();
            const float height = FirstPizzaHeight + PizzaHeight * static_cast<float>(pizzas.size());
            // A pizza that has only just landed on the stack may still be jumping there.
            GetWorld().Tweens().Kill(*pizza);
            GetWorld().Tweens().Jump(*pizza, {at.x, height, at.z}, 1.0f, 1, 0.5f);
        }
        co_await engine::WaitSeconds{0.1};
        Forget(arriving_, carried.Get());
        engine::Node* landed = carried.Get();
        engine::Node* holder = PizzaHolder.Get();
        if (!landed || !holder) continue;
        landed->SetParent(holder, true);
        AddPizza(landed);
        if (!feedback) continue;
        if (AudioManager* audio = AudioManager::Instance.Get()) {
            audio->Play(SoundName::PUT);
            audio->Vibrate();
        }
        if (AdManager* ads = AdManager::instance.Get()) ads->ShowCounterWiseInterstitial();
    }
    co_await engine::WaitSeconds{0.41};
    isServedPizza = false;
}

void TableController::DescribeFields(engine::FieldTable<TableController>& fields) {
    fields.Add("PizzaHolder", &TableController::PizzaHolder)
        .Add("chiars", &TableController::chiars)
        .Add("WaiterStopPoint", &TableController::WaiterStopPoint);
}
