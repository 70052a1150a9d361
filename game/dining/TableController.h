#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/tasks/Signal.h"
#include "game/player/StackUnloader.h"

class CustomerSpawner;
class MoneyController;
class PlayLedger;

/// A dining table: the player or a waiter in its zone unloads the carried pizzas onto its
/// pile, one every 0.1 s; seated customers take pizzas from the top and the table pays one
/// money note per pizza into its money pile. While pizzas are being unloaded nobody eats.
/// A pizza is put on the table once and eaten once: two serving tasks never take the same
/// pizza, and a pizza a customer has taken is nobody else's during the 0.3 s it is eaten.
class TableController final : public engine::Component {
public:
    /// Parent of the pizzas on the table; its world x and z are where served pizzas land.
    engine::Handle<engine::Node> PizzaHolder;
    /// The chairs; a chair node with any child is taken.
    std::vector<engine::Handle<engine::Node>> chairs;
    /// A "Player" or "waiter" body entered and none has left since.
    bool isTriggered = false;
    /// The table's money pile, found among its own nodes at first activation.
    engine::Handle<MoneyController> moneyController;
    /// The pizzas on the table in arrival order; the last is taken first. A pizza being
    /// eaten stays listed, and counts for the landing height, for 0.3 s.
    std::vector<engine::Handle<engine::Node>> pizzas;
    /// From the start of a serving task until 0.41 s after the last pizza of the last
    /// serving task that overlapped it.
    bool isServedPizza = false;
    engine::Handle<CustomerSpawner> customerSpawner;
    /// Where a waiter stands to serve this table.
    engine::Handle<engine::Node> WaiterStopPoint;
    /// Told when a pizza joins `pizzas` (through AddPizza, the one way in) and when the table
    /// goes: the only changes that can give its seated customers an uneaten pizza, whose
    /// waits listen to it instead of looking every frame.
    engine::Signal pizzaAdded;

    /// A pizza lies on the table that no customer is eating yet. Customers wait on it,
    /// testing it when `pizzaAdded` tells: an empty table answers in line.
    bool CheckForPizza() const { return !pizzas.empty() && UneatenPizza() != nullptr; }
    /// A seated customer at world position `pos` takes the last pizza no one is eating:
    /// it flies to `pos` in 0.2 s and is gone 0.3 s later, and one money note made at `pos`
    /// goes to the money pile. Without such a pizza nothing moves and nothing is paid.
    void EatPizza(const glm::vec3& pos);
    /// The number of child nodes of PizzaHolder.
    int TotalPizza() const;
    /// The last element of `pizzas`; only asked for while the list is not empty.
    engine::Node* LastPizza() const;
    /// Appends `pizza` to `pizzas`, unless it is listed already.
    void AddPizza(engine::Node* pizza);
    /// Removes `pizza` from `pizzas` if it is listed.
    void RemovePizza(engine::Node* pizza);
    bool isPlayerServed() const { return isServedPizza; }

    /// Scene fields: "PizzaHolder", "chiars", "WaiterStopPoint".
    static void DescribeFields(engine::FieldTable<TableController>& fields);

protected:
    /// Joins the service area it is made in, or moved into.
    void OnCreate() override;
    void OnParentChanged() override;
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;
    void OnDestroyed() override;

private:
    static bool Holds(const std::vector<engine::Handle<engine::Node>>& list, const engine::Node* pizza);
    static void Forget(std::vector<engine::Handle<engine::Node>>& list, const engine::Node* pizza);
    /// The last listed pizza that no customer is eating; nullptr when there is none.
    engine::Node* UneatenPizza() const;
    /// The run's ledger, asked of the world until it has one: a world keeps its systems for
    /// its whole life, and the lookup walks them all.
    PlayLedger* RunLedger();
    /// Unloads a server's stack onto the table; the player's with its sound, vibration
    /// and ad count per pizza.
    engine::Task ServedPizza(engine::Handle<CarriedStack> server);

    StackUnloader unloader_{isTriggered, isServedPizza};
    /// Pizzas customers are eating, still listed in `pizzas`.
    std::vector<engine::Handle<engine::Node>> eaten_;
    PlayLedger* ledger_ = nullptr;
};
