#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class MoneyController;

/// The sleeping customer's state, also its animator's "state" parameter.
enum class SleeperCustomerState : std::int32_t { Eat = 0, Sleep = 1 };

/// A table with one customer of its own who never leaves. Woken, the customer eats the
/// pizzas listed on the table and has the nearest pizza machine send the rest of its meal
/// (`remainPizza` pizzas, one money note each into the table's pile); then it falls
/// asleep, and 15 s later a free spot appears beside the table whose rewarded ad wakes it
/// again. Neither the player nor waiters serve it.
class SleeperTable final : public engine::Component {
public:
    SleeperCustomerState customerState = SleeperCustomerState::Eat;
    /// The table top; listed pizzas are eaten first only while it holds a child node.
    engine::Handle<engine::Node> PizzaHolder;
    /// Parent of the free wake-up spot made after each sleep.
    engine::Handle<engine::Node> SpaceTransform;
    /// Pizzas already on the table, eaten before a machine is asked; the last first.
    std::vector<engine::Handle<engine::Node>> pizzas;
    /// The sleeping customer's animator (found at first activation); the first child of its
    /// node is the eating point, where pizzas arrive and notes appear.
    engine::Handle<engine::Animator> animator;
    /// The table's money pile, found among its nodes at first activation.
    engine::Handle<MoneyController> moneyController;
    /// Pizzas per meal; lowered by each listed pizza eaten.
    int remainPizza = 5;
    /// The first wake-up is free, once: a table bought while play runs wakes at once. A
    /// table already there when the level loads (restored from an earlier purchase) starts
    /// asleep and offers its wake-up spot, as after any meal, so that a trip to the home
    /// screen never wakes it without the spot's rewarded ad. Off, something else must call
    /// WakeUpAndEat or AfterEatPizza first.
    bool WakeUpWhenBought = false;

    /// Wakes the customer for a meal. Each wake-up spot the table makes calls it.
    void WakeUpAndEat();
    /// Puts the customer to sleep; 15 s later a free wake-up spot (reward type Event) is
    /// made under SpaceTransform. The pizza machine calls it after the last pizza it sent.
    void AfterEatPizza();
    /// On a change: stores `state` and gives it to the animator's "state" parameter.
    void SetAnimation(SleeperCustomerState state);
    /// Eats the last listed pizza at world position `pos`: it is removed from the list and
    /// destroyed, and one money note made at `pos` goes to the money pile. Nothing when
    /// the list is empty.
    void EatPizza(const glm::vec3& pos);
    void AddPizza(engine::Node* pizza);

    /// Scene fields: "PizzaHolder", "SpaceTransform", "pizzas", "remainPizza",
    /// "WakeUpWhenBought"; operations "WakeUpAndEat", "AfterEatPizza".
    static void DescribeFields(engine::FieldTable<SleeperTable>& fields);

protected:
    void OnFirstActive() override;

private:
    engine::Task AutoEatPizza();
    /// The first child of the animator's node; the table's own node without one.
    engine::Node* EatingPoint() const;
    void MakeWakeUpSpot();
};

inline engine::EnumNames<SleeperCustomerState> FieldEnumNames(SleeperCustomerState) {
    return {{"Eat", SleeperCustomerState::Eat}, {"Sleep", SleeperCustomerState::Sleep}};
}
