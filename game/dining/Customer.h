#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/Text.h"

class CustomerSpawner;
class TableController;

enum class CUSTOMER_STATE { LinePoint = 0, Waiting = 1, Walk = 2, Eat = 3, Exit = 4 };
enum class ANIMATION_STATE { IDLE = 0, WALK = 1, SIT = 2 };

/// One guest: walks to the waiting area, waits for a free chair, sits, eats 3 to 9 pizzas
/// from its table one at a time, then leaves past the two exit points and removes itself.
/// Every walk is a straight line of its own (no path graph).
class Customer final : public engine::Component {
public:
    CUSTOMER_STATE Customer_State = CUSTOMER_STATE::LinePoint;
    ANIMATION_STATE Animation_State = ANIMATION_STATE::IDLE;
    /// World units per second; also the turning rate factor.
    float Speed = 3.0f;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Node> bubble;
    engine::Handle<engine::Text> DialogText;
    engine::Handle<CustomerSpawner> customerSpawner;
    engine::Handle<TableController> tableController;
    /// Seconds spent on each pizza.
    float PizzaEatSpeed = 1.8f;
    engine::Handle<engine::Renderable> meshRenderer;
    std::vector<glm::vec4> colors;

    /// Pizzas of the meal still to come while seated: what its bubble asks for ("7 Pizza");
    /// 0 before the meal starts and after it.
    int PizzasWanted() const { return pizzasWanted_; }

    void SendCustomerForEat();
    void UpdatePlayerVar();
    void ShowDialog(const std::string& Text);
    void HideDialog();
    void SetAnimation(ANIMATION_STATE state);
    std::vector<engine::Node*> FindEmptyChair() const;
    void GotoLinePoint();

    static void DescribeFields(engine::FieldTable<Customer>& fields);

protected:
    void OnFirstActive() override;
    /// Keeps the customer at its own size whatever it sits on: a table bought a moment ago
    /// is still growing out of the floor (and overshoots a little) while it seats people.
    void AfterUpdate() override;

private:
    /// Eats `PizzaLimit` pizzas from the table one at a time, frees the chair, sends the
    /// next waiting customer and walks out.
    engine::Task EatPizza(int PizzaLimit);
    /// A straight walk to the world position `target`, one step a frame; on arrival waits
    /// `actionTime` seconds and runs `action`.
    engine::Task Move(glm::vec3 target, std::function<void()> action, float actionTime);
    /// The end of the walk to a chair.
    void SitDown();
    /// Reached the spawner's first exit point.
    void LeaveThroughExit();
    /// Sets the local scale that gives the customer its own size under its parent.
    [[gnu::noinline]] void FitScale();

    /// The customer's world size when it first became active.
    glm::vec3 ownScale_{1.0f};
    // What AfterUpdate last saw: the parent, its world version and the local scale then.
    engine::Handle<engine::Node> scaleParent_;
    std::uint32_t scaleParentVersion_ = 0;
    glm::vec3 scaleSeen_{0.0f};
    int pizzasWanted_ = 0;
};
