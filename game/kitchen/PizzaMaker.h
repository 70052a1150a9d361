#pragma once
#include <functional>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class CarriedStack;
class MoneyController;
class PlayLedger;
class Player;
class PrefabHolder;

/// A pizza machine: bakes one pizza on a fixed beat, straight into the stack of whoever
/// stands in its serving zone or onto one of its two output lines (alternating) until both
/// hold twice one line's capacity; then shows its warning and pauses. Empties its lines
/// into the stack of a player or waiter in the zone, one pizza every 0.1 s. On request of
/// a sleeper table it sends pizzas through the air to it and pays a note for each.
class PizzaMaker final : public engine::Component {
public:
    /// The machine is full: production pauses.
    bool isMax = false;
    /// Capacity of one output line; the machine is full at twice this.
    int MaxPizzaInOneLine = 5;
    /// Shown while the machine is full.
    engine::Handle<engine::Node> MaxWarning;
    /// The output lines; their children are their pizzas, bottom first, pizza k standing
    /// 0.25 k above the line's node.
    engine::Handle<engine::Node> PizzaPosition1;
    engine::Handle<engine::Node> PizzaPosition2;
    /// The line of the next pizza: true gives line 1, false line 2.
    bool nextGoesToLine1 = false;
    /// The production interval is this plus 1 second (fixed at first activation).
    float PizzaMakingSpeed = 2.0f;
    /// The player who last entered the zone (kept after the player leaves).
    engine::Handle<Player> player;
    /// The waiter in the zone (its carried stack); none once a server leaves.
    engine::Handle<CarriedStack> waiter;
    /// The character being served; none when nobody is.
    engine::Handle<engine::Node> Server;
    /// Where waiters stand to be served.
    engine::Handle<engine::Node> WaiterStopPoint;
    /// An automatic service to a sleeper table is running; production pauses.
    bool isAutoServe = false;

    /// Both lines are empty.
    bool isPizzaZero() const;
    /// Starts the automatic service of `remainPizza` pizzas to a sleeper table: pizzas from
    /// the lines (baked on the spot when they are empty) fly to `SendPizzaPos` one every
    /// 0.2 s, each paying a note into `moneyController`; production pauses meanwhile.
    /// 1.5 s after the last one the pizzas are gone and `afterMeal` tells the table (it
    /// checks that the table still lives).
    void CustomerAutoServe(engine::Node* SendPizzaPos, MoneyController* moneyController, float remainPizza,
                           std::function<void()> afterMeal);

    /// Scene fields: "MaxPizzaInOneLine", "MaxWarning", "PizzaPosition1", "PizzaPosition2",
    /// "PizzaMakingSpeed", "WaiterStopPoint".
    static void DescribeFields(engine::FieldTable<PizzaMaker>& fields);

protected:
    /// Joins the service area it is made in, or moved into.
    void OnCreate() override;
    void OnParentChanged() override;
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;

private:
    int GetTotalPizza() const;
    void CheckWarning();
    /// Runs CheckWarning, then returns the top pizza of the fuller line (line 1 on a tie),
    /// leaving it there; only called while the machine holds a pizza.
    engine::Node* LoadLastPizza();
    /// One production step.
    void BuildPizza();
    /// The run's ledger, asked of the world until it has one: a world keeps its systems for
    /// its whole life, and the lookup walks them all.
    PlayLedger* RunLedger();
    /// A new pizza at the machine, counted in the run's ledger.
    engine::Node* BakePizza(const PrefabHolder& prefabs);
    /// Empties the lines into `server`'s stack, one pizza every 0.1 s, while a server stays.
    engine::Task GivePizza(engine::Handle<CarriedStack> server);
    engine::Task CustomerAutoServeTask(engine::Handle<engine::Node> SendPizzaPos,
                                    engine::Handle<MoneyController> moneyController, float remainPizza,
                                    std::function<void()> afterMeal);

    PlayLedger* ledger_ = nullptr;
};
