/*
 * Turns dropped-off pizzas into stacked boxes and hands those boxes to the player. One task,
 * started at first activation, loops over the children of PizzaHolder and moves each into a box
 * that ends up under BoxHolder. Trigger entries start a second, short task per visitor, which
 * either feeds PizzaHolder or empties BoxHolder. isTriggered admits one visitor at a time, and
 * isServedPizza keeps the boxing loop from starting a box during a drop-off. A pick-up ends by
 * asking for a bike.
 */
#include "game/delivery/DeliveryHandler.h"

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/PlayLedger.h"
#include "game/core/PrefabHolder.h"
#include "game/core/ServiceArea.h"
#include "game/delivery/BikeSpawner.h"
#include "game/player/CarriedStack.h"

namespace {

// World height of the first pizza dropped on the counter, metres, whatever the height of
// PizzaHolder, and the step of each further one.
constexpr float FirstDropHeight = 1.4f;
constexpr float DropStep = 0.05f;
constexpr float BoxStep = 0.1f;
// The lid's open angle about its local Z axis: 314 degrees, reached the short way (-46).
constexpr float LidOpenDegrees = 314.0f;

// A missing holder counts as an empty one, so callers need no check of their own.
int ChildCount(const engine::Handle<engine::Node>& node) {
    const engine::Node* holder = node.Get();
    return holder ? holder->ChildCount() : 0;
}

engine::Node* LastChild(const engine::Handle<engine::Node>& node) {
    engine::Node* holder = node.Get();
    return holder && holder->ChildCount() > 0 ? holder->Child(holder->ChildCount() - 1) : nullptr;
}

}  // namespace

int DeliveryHandler::TotalPizza() const { return ChildCount(PizzaHolder); }

void DeliveryHandler::LoadPizza() {
    if (BikeSpawner* spawner = GetWorld().FindObjectOfType<BikeSpawner>()) spawner->LoadBike();
}

void DeliveryHandler::OnCreate() { ServiceArea::Join(*this); }

void DeliveryHandler::OnParentChanged() { ServiceArea::Join(*this); }

void DeliveryHandler::OnFirstActive() {
    // Only reports the gap: the boxing task is started regardless, and without PizzaHolder it
    // stays in its first wait because TotalPizza() remains 0.
    if (!PizzaHolder || !BoxHolder || !BoxSpawner)
        engine::Log::Error("DeliveryHandler: the counter \"" + GetNode()->Name() +
                           "\" lacks PizzaHolder, BoxHolder or BoxSpwner; it boxes nothing");
    if (GameManager* game = GameManager::Instance.Get()) game->ScanLand();
    StartTask(TakeAPizza());
}

void DeliveryHandler::OnTriggerEnter(engine::Node& other) {
    // A visitor entering while another is served is ignored, not queued.
    if (isTriggered) return;
    const bool player = other.CompareTag("Player");
    if (!player && !other.CompareTag("waiter")) return;
    CarriedStack* visitor = other.GetComponentInParent<CarriedStack>();
    if (!visitor) {
        engine::Log::Error(player ? "DeliveryHandler: a body tagged Player entered without a Player component"
                                  : "DeliveryHandler: a body tagged waiter entered without a Waiter component");
        return;
    }
    // Must be set before the task starts, since GiveBox hands out boxes only while it is true.
    isTriggered = true;
    // Only the player picks boxes up; a waiter always drops off.
    if (player && !visitor->IsHoldPizza()) {
        StartTask(GiveBox(visitor));
        return;
    }
    StartTask(ServedPizza(visitor));
}

void DeliveryHandler::OnTriggerLeave(engine::Node& other) {
    // Clearing the flag also ends a running GiveBox loop at its next check.
    if (other.CompareTag("Player") || other.CompareTag("waiter")) isTriggered = false;
}

engine::Task DeliveryHandler::TakeAPizza() {
    engine::World& world = GetWorld();
    // One round waits 0.31 + 0.51 + 0.51 + 0.51 + 1.0 = 2.84 s. Each wait outlasts the tween
    // before it, so no step starts on a part that is still moving.
    for (;;) {
        // Named: g++ 12 destroys a co_await temporary twice when the task ends while suspended.
        auto pizzaWaiting = engine::WaitUntil{[this] { return TotalPizza() > 0 && !isServedPizza; }};
        co_await pizzaWaiting;
        const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
        engine::Node* spawnAt = BoxSpawner.Get();
        if (!prefabs || !prefabs->PizzaBox || !spawnAt) {
            engine::Log::Error("DeliveryHandler: no PizzaBox template or BoxSpwner to box pizzas in; boxing stops");
            co_return;
        }
        // The pizza is chosen now but stays under PizzaHolder, and in TotalPizza(), for another
        // 0.82 s. Handles are kept across the waits because a node may be destroyed meanwhile;
        // each is looked up again before use.
        const engine::Handle<engine::Node> lastPizza = LastChild(PizzaHolder);
        engine::Node* made = world.Instantiate(*prefabs->PizzaBox, spawnAt);
        const engine::Handle<engine::Node> pizzaBox = made;
        if (made->ChildCount() < 2)
            engine::Log::Warning("DeliveryHandler: the PizzaBox template has no lid (second child); the box does not open");
        // Without a lid the handle is null: both rotations are skipped and the timing stays the
        // same.
        const engine::Handle<engine::Node> lid = made->ChildCount() >= 2 ? made->Child(1) : nullptr;
        world.Tweens().Scale(*made, glm::vec3(1.0f), 0.3f);
        co_await engine::WaitSeconds{0.31};

        if (engine::Node* open = lid.Get()) world.Tweens().LocalRotate(*open, {0.0f, 0.0f, LidOpenDegrees}, 0.5f);
        co_await engine::WaitSeconds{0.51};

        engine::Node* pizza = lastPizza.Get();
        engine::Node* box = pizzaBox.Get();
        if (pizza && box) {
            // Keeps the world position, so the jump starts from where the pizza lay on the
            // counter.
            pizza->SetParent(box, true);
            // A drop-off jump still landing would pull the pizza back out of the box.
            world.Tweens().Kill(*pizza);
            world.Tweens().LocalJump(*pizza, glm::vec3(0.0f), 1.0f, 1, 0.5f);
        }
        co_await engine::WaitSeconds{0.51};

        if (engine::Node* close = lid.Get()) world.Tweens().LocalRotate(*close, glm::vec3(0.0f), 0.5f);
        co_await engine::WaitSeconds{0.51};

        box = pizzaBox.Get();
        if (engine::Node* stack = BoxHolder.Get(); box && stack) {
            // Counted before the box joins the stack: with 3 boxes there, n is 3 and the box lands
            // at 0.3. Counting afterwards would leave a gap of one box.
            const int n = stack->ChildCount();
            box->SetParent(stack, true);
            world.Tweens().LocalJump(*box, {0.0f, BoxStep * static_cast<float>(n), 0.0f}, 1.0f, 1, 0.7f);
        }
        co_await engine::WaitSeconds{1.0};
    }
}

engine::Task DeliveryHandler::ServedPizza(engine::Handle<CarriedStack> visitor) {
    return unloader_.Unload(
        visitor,
        [this]() -> std::optional<glm::vec3> {
            const engine::Node* target = PizzaHolder.Get();
            if (!target) return std::nullopt;
            const glm::vec3 at = target->Position();
            // Only x and z follow the holder. With 4 pizzas lying there the next lands at 1.4 +
            // 0.05 * 4 = 1.6.
            return glm::vec3(at.x, FirstDropHeight + DropStep * static_cast<float>(target->ChildCount()), at.z);
        },
        [this](engine::Node& pizza) {
            engine::Node* holder = PizzaHolder.Get();
            if (!holder) return false;
            // From here the pizza counts in TotalPizza() and raises the next landing point by one
            // step.
            pizza.SetParent(holder, true);
            if (PlayLedger* ledger = Ledger(GetWorld())) ledger->PizzaServed();
            return true;
        });
}

engine::Task DeliveryHandler::GiveBox(engine::Handle<CarriedStack> player) {
    // Returning here skips the bike calls below, so a visit that finds no boxes summons no bike.
    if (ChildCount(BoxHolder) == 0) {
        isTriggered = false;
        co_return;
    }
    // Takes from the top, one box every 0.1 s; if the player walks out, the remaining boxes stay
    // on the counter.
    while (isTriggered) {
        engine::Node* box = LastChild(BoxHolder);
        if (!box) {
            // The visitor is still inside; the counter frees itself for the next one.
            isTriggered = false;
            break;
        }
        if (CarriedStack* taker = player.Get()) taker->GetPizza(box, true);
        co_await engine::WaitSeconds{0.1};
    }
    // Reached whether the boxes ran out or the player left early. LoadBike does nothing while a
    // bike is still under its spawn point, so the call at 5 s adds one only if that place is empty
    // by then.
    Invoke([this] { LoadPizza(); }, 1.0);
    Invoke([this] { LoadPizza(); }, 5.0);
}

void DeliveryHandler::DescribeFields(engine::FieldTable<DeliveryHandler>& fields) {
    fields.Add("WaiterHoldPoint", &DeliveryHandler::WaiterHoldPoint)
        .Add("PizzaHolder", &DeliveryHandler::PizzaHolder)
        .Add("BoxHolder", &DeliveryHandler::BoxHolder)
        .Add("BoxSpwner", &DeliveryHandler::BoxSpawner)
        .Method("LoadPizza", &DeliveryHandler::LoadPizza);
}
