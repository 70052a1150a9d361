#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class CustomerSpwner;
class MoneyController;
class Player;
class Waiter;

/// A dining table: the player or a waiter in its zone unloads the carried pizzas onto its
/// pile, one every 0.1 s; seated customers take pizzas from the top and the table pays one
/// money note per pizza into its money pile. While pizzas are being unloaded nobody eats.
class TableController final : public engine::Component {
public:
    /// Parent of the pizzas on the table; its world x and z are where served pizzas land.
    engine::Handle<engine::Node> PizzaHolder;
    /// The chairs; a chair node with any child is taken.
    std::vector<engine::Handle<engine::Node>> chiars;
    /// A "Player" or "waiter" body entered and none has left since.
    bool isTriggered = false;
    engine::Handle<MoneyController> moneyController;
    /// The pizzas on the table in arrival order; the last is taken first.
    std::vector<engine::Handle<engine::Node>> pizzas;
    /// From the start of a serving task until 0.41 s after its last pizza.
    bool isServedPizza = false;
    engine::Handle<CustomerSpwner> customerSpwner;
    engine::Handle<engine::Node> WaiterStopPoint;

    bool CheckForPizza() const { return !pizzas.empty(); }
    /// A seated customer at world position `pos` takes the last pizza; one note is paid.
    void EatPizza(const glm::vec3& pos);
    int TotalPizza() const;
    engine::Node* LastPizza() const;
    void AddPizza(engine::Node* pizza);
    void RemovePizza(engine::Node* pizza);
    bool isPlayerServed() const { return isServedPizza; }

    static void DescribeFields(engine::FieldTable<TableController>& fields);

protected:
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;

private:
    engine::Task ServedPizza(engine::Handle<Player> server);
};
