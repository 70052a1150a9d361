/*
 * Moves pizzas from a server's stack onto the table, then to its customers, and pays for them.
 * Entering the zone starts ServedPizza, whose unloader asks for each landing place and hands over
 * the pizza; AddPizza lists it and wakes the waiting customers through `pizzaAdded`. EatPizza
 * picks the topmost free pizza, marks it in `eaten_`, pays, and removes it after a short delay. A
 * pizza being eaten is therefore in both `pizzas` and `eaten_`, and must leave both together. At
 * first activation the table also calls for its first customer through the area's CustomerSpawner.
 */
#include "game/dining/TableController.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/PlayLedger.h"
#include "game/core/PrefabHolder.h"
#include "game/core/ServiceArea.h"
#include "game/dining/CustomerSpawner.h"
#include "game/economy/MoneyController.h"
#include "game/player/CarriedStack.h"

namespace {

// World height of the first pizza put on a table, metres, and the step of each further one.
constexpr float FirstPizzaHeight = 1.187f;
// With two pizzas listed the third lands at 1.187 + 2 * 0.05 = 1.287 m.
constexpr float PizzaHeight = 0.05f;

}  // namespace

// A null `pizza` would match an entry whose node is gone, so callers rule out null first.
bool TableController::Holds(const std::vector<engine::Handle<engine::Node>>& list, const engine::Node* pizza) {
    return std::any_of(list.begin(), list.end(), [pizza](const auto& entry) { return entry.Get() == pizza; });
}

// Given null, it removes the entries whose nodes are gone.
void TableController::Forget(std::vector<engine::Handle<engine::Node>>& list, const engine::Node* pizza) {
    list.erase(std::remove_if(list.begin(), list.end(), [pizza](const auto& entry) { return entry.Get() == pizza; }),
               list.end());
}

// Walks from the newest to the oldest, passing over dead handles: with A, B, C listed and C being
// eaten, the answer is B.
engine::Node* TableController::UneatenPizza() const {
    for (auto entry = pizzas.rbegin(); entry != pizzas.rend(); ++entry) {
        if (engine::Node* pizza = entry->Get(); pizza && !Holds(eaten_, pizza)) return pizza;
    }
    return nullptr;
}

// Counts nodes, not list entries, so it can differ from `pizzas.size()`; without a holder it is 0.
int TableController::TotalPizza() const {
    const engine::Node* holder = PizzaHolder.Get();
    return holder ? holder->ChildCount() : 0;
}

// Calling back() on an empty vector is undefined, so the caller must check first. Unlike
// UneatenPizza, this can return a pizza that is being eaten.
engine::Node* TableController::LastPizza() const { return pizzas.back().Get(); }

void TableController::AddPizza(engine::Node* pizza) {
    if (!pizza || Holds(pizzas, pizza)) return;
    pizzas.emplace_back(pizza);
    // Told after the append, so that a customer woken by it finds the pizza when it tests
    // CheckForPizza. A duplicate has returned above and is neither announced nor counted as
    // served.
    pizzaAdded.Notify();
    if (PlayLedger* ledger = RunLedger()) ledger->PizzaServed();
}

void TableController::RemovePizza(engine::Node* pizza) { Forget(pizzas, pizza); }

PlayLedger* TableController::RunLedger() {
    if (!ledger_) ledger_ = Ledger(GetWorld());
    return ledger_;
}

void TableController::OnCreate() { ServiceArea::Join(*this); }

void TableController::OnParentChanged() { ServiceArea::Join(*this); }

void TableController::OnFirstActive() {
    moneyController = GetNode()->GetComponentInChildren<MoneyController>();
    if (!moneyController)
        engine::Log::Error("TableController: the table \"" + GetNode()->Name() + "\" has no MoneyController among its nodes; its customers pay nothing");
    customerSpawner = ServiceArea::FirstAround<CustomerSpawner>(*this);
    if (GameManager* game = GameManager::Instance.Get()) game->ScanLand();
    Invoke(
        [this] {
            // The handle is read again after the 3 s, as the spawner may have gone. If nobody is
            // waiting by then, SendNextCustomer does nothing.
            if (CustomerSpawner* spawner = customerSpawner.Get()) spawner->SendNextCustomer();
        },
        3.0);
}

void TableController::OnTriggerEnter(engine::Node& other) {
    const bool player = other.CompareTag("Player");
    if (!player && !other.CompareTag("waiter")) return;
    // Set before the checks below, so a player who carries boxes still counts as being in the
    // zone.
    isTriggered = true;
    // The tagged body may be a child of the node that carries the stack, hence the search through
    // its parents.
    CarriedStack* server = other.GetComponentInParent<CarriedStack>();
    if (!server) {
        engine::Log::Error(player ? "TableController: a body tagged Player entered without a Player component"
                                  : "TableController: a body tagged waiter entered without a Waiter component");
        return;
    }
    // A player carrying boxes gets no service; a waiter carries no boxes.
    if (player && server->IsHoldBox()) return;
    StartTask(ServedPizza(server));
}

void TableController::OnTriggerLeave(engine::Node& other) {
    if (other.CompareTag("Player") || other.CompareTag("waiter")) isTriggered = false;
}

// Handles to the table are empty from now on, which ends its customers' waits for a pizza.
void TableController::OnDestroyed() { pizzaAdded.Notify(); }

void TableController::EatPizza(const glm::vec3& pos) {
    engine::Node* pizza = UneatenPizza();
    if (!pizza) return;
    // Marked before anything else happens, so that another customer eating in the same frame gets
    // a different pizza.
    eaten_.emplace_back(pizza);
    engine::World& world = GetWorld();
    if (PlayLedger* ledger = RunLedger()) ledger->PizzaEaten();
    // A jump from the stack that is still landing would pull the pizza back onto the table.
    world.Tweens().Kill(*pizza);
    // The 0.2 s flight ends before the removal at 0.3 s, so the pizza reaches the customer before
    // it disappears.
    world.Tweens().Move(*pizza, pos, 0.2f);

    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    if (MoneyController* pile = moneyController.Get(); pile && prefabs && prefabs->Money) {
        pile->MoneyArrived(world.Instantiate(*prefabs->Money, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
    }

    const engine::Handle<engine::Node> eaten = pizza;
    Invoke(
        [this, eaten] {
            // Null if the pizza was destroyed during the delay; both removals then clear out the
            // dead entries instead.
            engine::Node* gone = eaten.Get();
            RemovePizza(gone);
            Forget(eaten_, gone);
            GetWorld().Destroy(gone);
        },
        0.3);
}

// Without a PizzaHolder the first callback gives no landing place and the second refuses the
// pizza. The holder is looked up in both because it may go between the two calls.
engine::Task TableController::ServedPizza(engine::Handle<CarriedStack> server) {
    return unloader_.Unload(
        server,
        [this]() -> std::optional<glm::vec3> {
            const engine::Node* holder = PizzaHolder.Get();
            if (!holder) return std::nullopt;
            const glm::vec3 at = holder->Position();
            // Only x and z come from the holder; the height is absolute, whatever the holder's own
            // y. Pizzas still being eaten count in the size.
            return glm::vec3(at.x, FirstPizzaHeight + PizzaHeight * static_cast<float>(pizzas.size()), at.z);
        },
        [this](engine::Node& pizza) {
            engine::Node* holder = PizzaHolder.Get();
            if (!holder) return false;
            pizza.SetParent(holder, true);
            // Comes after SetParent, because AddPizza notifies the customers and the pizza should
            // already belong to the table by then.
            AddPizza(&pizza);
            return true;
        });
}

// The key "chiars" is spelled differently from the member `chairs`; scene data uses the key, so it
// must stay as it is.
void TableController::DescribeFields(engine::FieldTable<TableController>& fields) {
    fields.Add("PizzaHolder", &TableController::PizzaHolder)
        .Add("chiars", &TableController::chairs)
        .Add("WaiterStopPoint", &TableController::WaiterStopPoint);
}
