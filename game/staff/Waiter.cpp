#include "game/staff/Waiter.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/tasks/TaskScheduler.h"
#include "game/core/Screens.h"
#include "game/core/ServiceArea.h"
#include "game/core/Upgrades.h"
#include "game/core/point.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/TableController.h"
#include "game/kitchen/PizzaMaker.h"

namespace {

// With nowhere to go, a waiter looks again this often rather than stopping for good.
constexpr double LookAgainSeconds = 1.0;

}  // namespace

// The waiter carries no boxes: every item stands 0.05 m above the one below.
Waiter::Waiter() : CarriedStack({.pizzaStep = 0.05f, .boxStep = 0.05f, .resetRotation = false, .feedback = false}, 8) {}

void Waiter::UpdateVars() {
    const Upgrades upgrades(GetWorld());
    const int speedLevel = upgrades.Level(Upgrade::WaiterSpeed);
    const int capacityLevel = upgrades.Level(Upgrade::WaiterCapacity);
    MaxPizzaLimit = 4 * capacityLevel + 8;
    if (engine::NavAgent* agent = PathBot.Get()) agent->maxSpeed = static_cast<float>(speedLevel) + 3.0f;
    AnimationSpeed = 0.1f * static_cast<float>(speedLevel) + 0.5f;
}

void Waiter::SetPlayerState(WAITERSTATE state) {
    if (state == PlayerState) return;
    PlayerState = state;
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetInteger("state", static_cast<int>(state));
        animator->SetSpeed(AnimationSpeed);
    }
}

PizzaMaker* Waiter::GetPizzaMakerPoint() const {
    const std::vector<PizzaMaker*> machines = ServiceArea::Around<PizzaMaker>(*this);
    if (machines.empty()) return nullptr;
    return machines[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(machines.size())))];
}

engine::Node* Waiter::GetTablePoint() const {
    std::vector<point> points;
    for (const TableController* table : ServiceArea::Around<TableController>(*this))
        points.push_back({table->TotalPizza(), table->WaiterStopPoint});
    for (const DeliveryHandler* counter : ServiceArea::Around<DeliveryHandler>(*this))
        points.push_back({counter->TotalPizza(), counter->WaiterHoldPoint});
    // Stable: on a tie the earliest listed wins, so tables come before counters.
    std::stable_sort(points.begin(), points.end(), [](const point& a, const point& b) { return a.val < b.val; });
    return points.empty() ? nullptr : points.front().target.Get();
}

void Waiter::OnFirstActive() {
    PathBot = GetComponent<engine::NavAgent>();
    camera = engine::Camera::Main(GetWorld());
    StartTask(StartUp());
}

engine::Task Waiter::StartUp() {
    co_await engine::WaitSeconds{engine::Random::Range(3.1f, 4.1f)};
    UpdateVars();
    // Bound to this waiter: the dialog outlives the level, and must never call a waiter
    // that went with it.
    if (engine::Event* updates = Screens::UpgradeUpdatesOf(UpgradeGroup::Waiters)) updates->Add(*this, [this] { UpdateVars(); });
    SetPlayerState(WAITERSTATE::Idle);
    StartTask(TakeAPizza());
    MakeWarningLabel();
}

engine::Task Waiter::TakeAPizza() {
    engine::Handle<engine::Node> stop;
    for (;;) {
        if (const PizzaMaker* machine = GetPizzaMakerPoint()) stop = machine->WaiterStopPoint;
        if (stop) break;
        co_await engine::WaitSeconds{LookAgainSeconds};
    }
    co_await WalkAndWait(stop);
    StartTask(ServePizza());
}

engine::Task Waiter::ServePizza() {
    engine::Handle<engine::Node> stop;
    for (;;) {
        stop = GetTablePoint();
        if (stop) break;
        co_await engine::WaitSeconds{LookAgainSeconds};
    }
    co_await WalkAndWait(stop);
    StartTask(TakeAPizza());
}

engine::Task Waiter::WalkAndWait(engine::Handle<engine::Node> destination) {
    engine::NavAgent* agent = PathBot.Get();
    const engine::Node* target = destination.Get();
    if (agent && target) {
        agent->SetDestination(target->Position());
        // A named awaiter: g++ 12 destroys a lambda written inside a co_await expression
        // twice. Told by the agent when it arrives or goes, rather than asked every frame
        // of the walk.
        engine::WaitUntilSignalled arrived{agent->Arrivals(), [this] {
            const engine::NavAgent* walker = PathBot.Get();
            return !walker || walker->ReachedEndOfPath();
        }};
        co_await arrived;
    }
    co_await engine::WaitSeconds{engine::Random::Range(3.0f, 6.0f)};
    co_await engine::WaitSeconds{1.0};
}

void Waiter::FixedStep() {
    if (const engine::NavAgent* agent = PathBot.Get())
        SetPlayerState(agent->ReachedEndOfPath() ? WAITERSTATE::Idle : WAITERSTATE::Run);
    PlaceWarningLabel();
}

void Waiter::DescribeFields(engine::FieldTable<Waiter>& fields) {
    fields.Add("MaxTransform", &Waiter::MaxTransform)
        .Add("_pizzaHolder", &Waiter::_pizzaHolder)
        .Add("_animator", &Waiter::_animator);
}
