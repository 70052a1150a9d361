/*
 * Runs a pizza machine: a repeating beat bakes, trigger events decide who is served, and
 * coroutines carry the stock away. The stock has no counter of its own; it is the children of the
 * two line nodes, so re-parenting a pizza is what changes the total. Server is the shared switch:
 * entering the zone sets it, which starts GivePizza and turns the beat's output to that stack, and
 * leaving clears it, which ends the loop. The beat also obeys isMax, refreshed from the line
 * counts, and isAutoServe, held while a table is served.
 */
#include "game/kitchen/PizzaMaker.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/PlayLedger.h"
#include "game/core/PrefabHolder.h"
#include "game/core/ServiceArea.h"
#include "game/economy/MoneyController.h"
#include "game/player/Player.h"

namespace {

// Height of each pizza above the one below it on an output line, metres.
constexpr float LinePizzaHeight = 0.25f;

// A line whose node is gone or was not set counts as empty, so the totals need no null checks.
int CountOf(const engine::Handle<engine::Node>& line) {
    const engine::Node* node = line.Get();
    return node ? node->ChildCount() : 0;
}

}  // namespace

bool PizzaMaker::isPizzaZero() const { return GetTotalPizza() == 0; }

int PizzaMaker::GetTotalPizza() const { return CountOf(PizzaPosition1) + CountOf(PizzaPosition2); }

// Fullness is judged on the sum of both lines, not on each: with a capacity of 5, lines of 6 and 4
// are full just as 5 and 5 are. isMax is a stored result, so it is only as fresh as the last call.
void PizzaMaker::CheckWarning() {
    isMax = GetTotalPizza() >= 2 * MaxPizzaInOneLine;
    if (engine::Node* warning = MaxWarning.Get()) warning->SetActive(isMax);
}

engine::Node* PizzaMaker::LoadLastPizza() {
    CheckWarning();
    engine::Node* line = CountOf(PizzaPosition1) >= CountOf(PizzaPosition2) ? PizzaPosition1.Get() : PizzaPosition2.Get();
    return line && line->ChildCount() > 0 ? line->Child(line->ChildCount() - 1) : nullptr;
}

void PizzaMaker::OnCreate() { ServiceArea::Join(*this); }

void PizzaMaker::OnParentChanged() { ServiceArea::Join(*this); }

void PizzaMaker::OnFirstActive() {
    // The added second keeps the interval above zero even at a speed of 0, the low end of the
    // field's range; the default of 2 gives one pizza every 3 s.
    const double interval = static_cast<double>(PizzaMakingSpeed) + 1.0;
    InvokeRepeating([this] { BuildPizza(); }, interval, interval);
    Server = nullptr;
    if (GameManager* game = GameManager::Instance.Get()) game->ScanLand();
}

PlayLedger* PizzaMaker::RunLedger() {
    if (!ledger_) ledger_ = Ledger(GetWorld());
    return ledger_;
}

// The template is dereferenced unchecked, so callers test prefabs.Pizza first. Pizzas for a
// server, a line or a table are all made here, which keeps the ledger's count complete.
engine::Node* PizzaMaker::BakePizza(const PrefabHolder& prefabs) {
    if (PlayLedger* ledger = RunLedger()) ledger->PizzaBaked();
    return GetWorld().Instantiate(*prefabs.Pizza, GetNode());
}

void PizzaMaker::BuildPizza() {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState != GAME_STATE::Start || isAutoServe) return;
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    if (!prefabs || !prefabs->Pizza) return;

    if (const engine::Node* server = Server.Get()) {
        // The tag of Server picks the stack, not whether `player` is set, because `player` is kept
        // after the player has left.
        CarriedStack* served = server->CompareTag("Player") ? static_cast<CarriedStack*>(player.Get()) : waiter.Get();
        if (served && !served->HasMaxPizza()) {
            served->GetPizza(BakePizza(*prefabs));
            return;
        }
        // A full server gets nothing; the pizza goes to a line.
    }

    if (!isMax) {
        engine::Node* line = nextGoesToLine1 ? PizzaPosition1.Get() : PizzaPosition2.Get();
        if (line) {
            // The new pizza starts at the machine's own origin and keeps that world position when
            // it joins the line, so the jump is seen to come out of the machine. The count is read
            // after the re-parenting and includes the new pizza: the third one lands at 3 × 0.25 =
            // 0.75.
            engine::Node* pizza = BakePizza(*prefabs);
            pizza->SetLocalPosition(glm::vec3(0.0f));
            pizza->SetParent(line, true);
            const float height = LinePizzaHeight * static_cast<float>(line->ChildCount());
            GetWorld().Tweens().LocalJump(*pizza, {0.0f, height, 0.0f}, 1.0f, 1, 0.3f);
        }
        nextGoesToLine1 = !nextGoesToLine1;
    }
    // Runs on a full beat as well, which is how isMax is cleared after pizzas were taken: that
    // beat only refreshes the flag, and the next one bakes onto a line again.
    CheckWarning();
}

engine::Task PizzaMaker::GivePizza(engine::Handle<CarriedStack> server) {
    // Server and the stock are tested again after each wait, since the server may have left or a
    // table service may have emptied the lines. A full stack refuses the pizza, which then stays
    // on its line and is offered again 0.1 s later.
    while (Server && !isPizzaZero()) {
        CarriedStack* served = server.Get();
        if (!served) co_return;
        served->GetPizza(LoadLastPizza());
        co_await engine::WaitSeconds{0.1};
    }
}

void PizzaMaker::OnTriggerEnter(engine::Node& other) {
    if (other.CompareTag("waiter")) {
        CarriedStack* entered = other.GetComponentInParent<CarriedStack>();
        if (!entered) {
            engine::Log::Error("PizzaMaker: a body tagged waiter entered without a Waiter component");
            return;
        }
        waiter = entered;
        // Set before the task starts, because GivePizza ends at once when it finds no Server.
        Server = &other;
        StartTask(GivePizza(entered));
        return;
    }
    if (!other.CompareTag("Player")) return;
    Player* entered = other.GetComponentInParent<Player>();
    if (!entered) {
        engine::Log::Error("PizzaMaker: a body tagged Player entered without a Player component");
        return;
    }
    // Stored even when a box keeps the player from being served; without Server the stored player
    // receives nothing.
    player = entered;
    // A player carrying boxes is not served, until it leaves and comes back without them.
    if (entered->IsHoldBox()) return;
    Server = &other;
    StartTask(GivePizza(player.Get()));
}

void PizzaMaker::OnTriggerLeave(engine::Node& other) {
    if (!other.CompareTag("Player") && !other.CompareTag("waiter")) return;
    waiter = nullptr;
    Server = nullptr;
}

void PizzaMaker::CustomerAutoServe(engine::Node* SendPizzaPos, MoneyController* moneyController, float remainPizza,
                                   std::function<void()> afterMeal) {
    StartTask(CustomerAutoServeTask(SendPizzaPos, moneyController, remainPizza, std::move(afterMeal)));
}

// Takes handles rather than pointers because the table and its money pile may be destroyed during
// the waits. With 3 pizzas, they leave at 0, 0.2 and 0.4 s, the notes come at 0.2, 0.4 and 0.6 s,
// and the pizzas are removed at about 2.1 s.
engine::Task PizzaMaker::CustomerAutoServeTask(engine::Handle<engine::Node> SendPizzaPos,
                                            engine::Handle<MoneyController> moneyController, float remainPizza,
                                            std::function<void()> afterMeal) {
    isAutoServe = true;
    engine::World& world = GetWorld();
    std::vector<engine::Handle<engine::Node>> sent;
    // Above 0 rather than not 0: a count that is not a whole number must not serve for ever.
    while (remainPizza > 0.0f) {
        // Counted down before the work, so a fraction costs a whole pizza: 2.5 goes to 1.5, 0.5
        // and -0.5, which sends three.
        remainPizza -= 1.0f;
        const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
        engine::Node* target = SendPizzaPos.Get();
        if (!target || !prefabs || !prefabs->Pizza) break;
        // The service never waits for production: an empty machine bakes on the spot.
        engine::Node* pizza = isPizzaZero() ? BakePizza(*prefabs) : LoadLastPizza();
        if (!pizza) break;
        pizza->SetParent(target, true);
        // The jump onto its line may still be running.
        world.Tweens().Kill(*pizza);
        world.Tweens().LocalJump(*pizza, glm::vec3(0.0f), 1.0f, 1, 1.5f);
        sent.emplace_back(pizza);
        co_await engine::WaitSeconds{0.2};
        const PrefabHolder* holder = PrefabHolder::Instance.Get();
        engine::Node* payAt = SendPizzaPos.Get();
        MoneyController* pile = moneyController.Get();
        if (holder && holder->Money && payAt && pile) pile->MoneyArrived(world.Instantiate(*holder->Money, payAt));
    }
    // Lets the last 1.5 s jump finish before the pizzas vanish. Leaving the loop early by a break
    // also comes through here, so afterMeal still runs and production resumes.
    co_await engine::WaitSeconds{1.5};
    for (const auto& pizza : sent) world.Destroy(pizza.Get());
    sent.clear();
    if (afterMeal) afterMeal();
    isAutoServe = false;
}

void PizzaMaker::DescribeFields(engine::FieldTable<PizzaMaker>& fields) {
    // The lower bound of 1 matters: at 0 the test in CheckWarning would call the machine full with
    // both lines empty.
    fields.Add("MaxPizzaInOneLine", &PizzaMaker::MaxPizzaInOneLine)
        .Range(1, 100)
        .Add("MaxWarning", &PizzaMaker::MaxWarning)
        .Add("PizzaPosition1", &PizzaMaker::PizzaPosition1)
        .Add("PizzaPosition2", &PizzaMaker::PizzaPosition2)
        .Add("PizzaMakingSpeed", &PizzaMaker::PizzaMakingSpeed)
        .Range(0, 60)
        .Add("WaiterStopPoint", &PizzaMaker::WaiterStopPoint);
}
