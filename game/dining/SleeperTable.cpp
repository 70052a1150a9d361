/*
 * Runs the endless cycle of a table whose customer eats, sleeps and is woken again. WakeUpAndEat
 * starts AutoEatPizza, which first uses up the listed pizzas and then asks the nearest PizzaMaker
 * for the rest of the meal. Both ways end in AfterEatPizza, which puts the customer to sleep and
 * schedules MakeWakeUpSpot. The reward of that spot calls WakeUpAndEat, closing the circle. The
 * animator and money pile must be found in OnFirstActive before the first meal, as each later step
 * reads them through their handles.
 */
#include "game/dining/SleeperTable.h"

#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/PlayLedger.h"
#include "game/core/PrefabHolder.h"
#include "game/economy/MoneyController.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"

namespace {

// Pause after each listed pizza, so five of them take about 1 s.
constexpr double EatSeconds = 0.2;
// Seconds between falling asleep and the wake-up spot.
constexpr double SleepSeconds = 15.0;

}  // namespace

void SleeperTable::OnFirstActive() {
    animator = GetNode()->GetComponentInChildren<engine::Animator>();
    moneyController = GetNode()->GetComponentInChildren<MoneyController>();
    if (!animator)
        engine::Log::Warning("SleeperTable: the table \"" + GetNode()->Name() +
                             "\" has no Animator; pizzas arrive at the table's own node");
    if (!moneyController)
        engine::Log::Error("SleeperTable: the table \"" + GetNode()->Name() + "\" has no MoneyController among its nodes; it pays nothing");
    if (!WakeUpWhenBought) return;
    const GameManager* game = GameManager::Instance.Get();
    // Without a GameManager the table behaves as if play were running and wakes at once.
    if (!game || game->GameState == GAME_STATE::Start) {
        WakeUpAndEat();
        return;
    }
    // The table starts in the middle of the cycle: its spot appears now, without the 15 s of sleep
    // that AfterEatPizza would add.
    SetAnimation(SleeperCustomerState::Sleep);
    MakeWakeUpSpot();
}

engine::Node* SleeperTable::EatingPoint() const {
    const engine::Animator* customer = animator.Get();
    engine::Node* node = customer ? customer->GetNode() : nullptr;
    return node && node->ChildCount() > 0 ? node->Child(0) : GetNode();
}

// A meal lasts over several frames, so it runs as a task and the caller does not wait for its end.
void SleeperTable::WakeUpAndEat() { StartTask(AutoEatPizza()); }

// With `remainPizza` 5 and two pizzas listed, both are eaten here, leaving 3, and the machine is
// asked for 3. With five or more listed, the count reaches 0 in the loop and no machine is asked.
engine::Task SleeperTable::AutoEatPizza() {
    SetAnimation(SleeperCustomerState::Eat);
    if (const engine::Node* top = PizzaHolder.Get(); top && top->ChildCount() > 0) {
        // A meal of 0 owes nothing: listed pizzas are not eaten past it.
        while (!pizzas.empty() && remainPizza > 0) {
            --remainPizza;
            EatPizza(EatingPoint()->Position());
            co_await engine::WaitSeconds{EatSeconds};
            // Tested after the wait, so that the last pizza also gets its eating time before the
            // customer falls asleep.
            if (remainPizza == 0) {
                AfterEatPizza();
                co_return;
            }
        }
    }
    if (remainPizza <= 0) co_return;

    const glm::vec3 at = GetNode()->Position();
    PizzaMaker* nearest = nullptr;
    // Starts at infinity so that the first machine is accepted at whatever finite distance it
    // stands.
    float best = std::numeric_limits<float>::infinity();
    for (PizzaMaker* machine : GetWorld().FindObjectsOfType<PizzaMaker>()) {
        // Strictly nearer only: on a tie the machine found first serves.
        const float distance = glm::distance(machine->GetNode()->Position(), at);
        if (distance < best) {
            best = distance;
            nearest = machine;
        }
    }
    if (!nearest) co_return;
    // The machine calls back later, when the table may be gone. The handle is then empty and the
    // call is dropped, where a captured `this` would dangle.
    const engine::Handle<SleeperTable> table = this;
    nearest->CustomerAutoServe(EatingPoint(), moneyController.Get(), static_cast<float>(remainPizza), [table] {
        if (SleeperTable* served = table.Get()) served->AfterEatPizza();
    });
}

void SleeperTable::AfterEatPizza() {
    if (PlayLedger* ledger = Ledger(GetWorld())) ledger->CustomerServed();
    SetAnimation(SleeperCustomerState::Sleep);
    Invoke([this] { MakeWakeUpSpot(); }, SleepSeconds);
}

void SleeperTable::MakeWakeUpSpot() {
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    engine::Node* parent = SpaceTransform.Get();
    if (!prefabs || !prefabs->Space || !parent) {
        engine::Log::Error("SleeperTable: no Space template or SpaceTransform for the wake-up spot of \"" +
                           GetNode()->Name() + "\"; the customer sleeps on");
        return;
    }
    engine::Node* made = GetWorld().Instantiate(*prefabs->Space, parent);
    SpaceController* spot = made->GetComponentInChildren<SpaceController>(true);
    if (!spot) {
        engine::Log::Error("SleeperTable: the Space template carries no SpaceController; the customer sleeps on");
        // The template's copy is already in the world under SpaceTransform; left there it would be
        // a spot that cannot wake anyone.
        GetWorld().Destroy(made);
        return;
    }
    // Set before the spot's own start-up, which runs at its first activation.
    spot->earnType = EarnType::Free;
    spot->rewardType = RewardType::Event;
    // Each sleep makes a new spot, so the listener is added anew to each one.
    spot->OnAfterGetReward.Add(*this, [this] { WakeUpAndEat(); });
}

void SleeperTable::SetAnimation(SleeperCustomerState state) {
    // `customerState` begins as Eat, so a first wake-up sends the animator nothing, while the
    // Sleep of a restored table counts as a change and is sent.
    if (state == customerState) return;
    customerState = state;
    if (engine::Animator* customer = animator.Get()) customer->SetInteger("state", static_cast<int>(state));
}

void SleeperTable::EatPizza(const glm::vec3& pos) {
    if (pizzas.empty()) return;
    SetAnimation(SleeperCustomerState::Eat);
    // Copied before pop_back, which destroys the list's own element.
    const engine::Handle<engine::Node> eaten = pizzas.back();
    pizzas.pop_back();
    engine::World& world = GetWorld();
    world.Destroy(eaten.Get());
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    MoneyController* pile = moneyController.Get();
    // The pizza is already gone by now; without a pile or note template it is eaten unpaid.
    if (!pile || !prefabs || !prefabs->Money) return;
    // The rotation is the identity (w first). While the player stands on the pile, MoneyArrived
    // holds the note back until the player leaves.
    pile->MoneyArrived(world.Instantiate(*prefabs->Money, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

// A pizza added last is eaten first. `remainPizza` stays as it is: a listed pizza covers part of
// the meal and does not enlarge it.
void SleeperTable::AddPizza(engine::Node* pizza) { pizzas.emplace_back(pizza); }

void SleeperTable::DescribeFields(engine::FieldTable<SleeperTable>& fields) {
    fields.Add("PizzaHolder", &SleeperTable::PizzaHolder)
        .Add("SpaceTransform", &SleeperTable::SpaceTransform)
        .Add("pizzas", &SleeperTable::pizzas)
        .Add("remainPizza", &SleeperTable::remainPizza)
        .Range(0, 100)  // 0: a woken customer eats nothing and the table stays awake
        .Add("WakeUpWhenBought", &SleeperTable::WakeUpWhenBought)
        .Method("WakeUpAndEat", &SleeperTable::WakeUpAndEat)
        .Method("AfterEatPizza", &SleeperTable::AfterEatPizza);
}
