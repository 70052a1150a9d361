/*
 * Runs waiters in a small restaurant and checks how they load and unload their stack, pick the
 * next place to go, show the full-stack label and take upgrades. Each test builds its own
 * StaffScene, adds the waiters and places it needs, then moves game time on in frames of 1/60 s.
 * Tests of the stack run past StartUp and then call GetPizza and GetLastPizza themselves, while
 * tests of the route watch the agent's destination and let the waiter walk. The last test lets a
 * machine and a table do the handing over on their own.
 */
#include "game/staff/Waiter.h"

#include <vector>

#include <gtest/gtest.h>

#include "StaffScene.h"

namespace {

using staff_test::StaffScene;

// Longer than the most a waiter stands still when it starts work.
constexpr double StartUp = 4.2;

/// The waiter's agent, also before the waiter first becomes active and takes it.
engine::NavAgent& Agent(const Waiter* waiter) { return *waiter->GetComponent<engine::NavAgent>(); }

/// Takes the top pizza off as a table does: looks at it, then makes it its own.
void TakeOne(Waiter& waiter, engine::Node& taker) {
    // The pizza leaves the stack only with SetParent below, so GetLastPizza still counts it when
    // it judges the full-stack warning.
    engine::Node* top = waiter.GetLastPizza();
    // A failed ASSERT leaves this helper alone; the calling test runs on to its own expectations.
    ASSERT_TRUE(top);
    top->SetParent(&taker, true);
}

TEST(Waiter, CarriesEightPizzasAtCapacityLevelZeroAndFourMorePerLevel) {
    struct Case { int level; int limit; };
    // The limit is 8 + 4 * level, so level 3 gives 8 + 12 = 20.
    for (auto [level, limit] : std::initializer_list<Case>{{0, 8}, {1, 12}, {3, 20}}) {
        // The level must be stored before the level is built and the waiter made, which is why it
        // goes in through the scene's options.
        StaffScene scene({.stored = {{"WCapacityLevel1", level}}});
        Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
        scene.Run(StartUp);
        for (int i = 0; i < limit; ++i) waiter->GetPizza(scene.Pizza());
        EXPECT_TRUE(waiter->HasMaxPizza()) << level;
        EXPECT_FALSE(waiter->MaxWarning) << "filling up to the limit shows nothing by itself";
        // One pizza past the limit: the refusal, not the full stack, raises the warning.
        engine::Node* refused = scene.Pizza();
        waiter->GetPizza(refused);
        EXPECT_EQ(waiter->_pizzaHolder->ChildCount(), limit) << level;
        EXPECT_EQ(refused->Parent(), nullptr) << "a refused pizza stays where it was";
        EXPECT_TRUE(waiter->MaxWarning);
    }
}

TEST(Waiter, StackedPizzasStandFiveCentimetresApartAndKeepTheirTurn) {
    StaffScene scene;
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    scene.Run(StartUp);
    std::vector<engine::Node*> pizzas;
    for (int i = 0; i < 3; ++i) {
        engine::Node* pizza = scene.Pizza({1.0f, 0.0f, static_cast<float>(i)});
        pizza->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        pizzas.push_back(pizza);
        waiter->GetPizza(pizza);
    }
    // Taken after GetPizza, so it holds the world rotation the pizza has once handed over; the
    // later check shows that settling into the stack leaves it alone.
    const glm::quat turned = pizzas[0]->Rotation();
    scene.Run(0.35);
    for (int k = 1; k <= 3; ++k) {
        const engine::Node* pizza = pizzas[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(pizza->Parent(), waiter->_pizzaHolder.Get());
        // Slots count from one: the first pizza lies 0.05 m above the holder's origin and the
        // third at 0.15 m.
        EXPECT_NEAR(glm::distance(pizza->LocalPosition(), glm::vec3(0.0f, 0.05f * k, 0.0f)), 0.0f, 1e-5f) << k;
        EXPECT_NEAR(glm::dot(pizza->Rotation(), turned), 1.0f, 1e-5f) << "not turned straight, unlike the player's";
    }
}

TEST(Waiter, TheFullStackWarningFollowsTheWaiterOnScreenAndClearsOneTakeAfterTheLimit) {
    StaffScene scene;
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    scene.Run(StartUp);
    // The one waiter has put exactly one label under the shared parent, so child 0 below is
    // certainly its own.
    ASSERT_EQ(scene.labels->ChildCount(), 1);
    engine::Node* label = scene.labels->Child(0);
    EXPECT_FALSE(label->ActiveSelf());
    // With no stored level the limit is 8, so the loop's last call is the refused one.
    for (int i = 0; i < 9; ++i) waiter->GetPizza(scene.Pizza());
    EXPECT_TRUE(label->ActiveSelf()) << "the ninth pizza was refused";

    // Without a machine the waiter has nowhere to walk, so it stays where the test puts it while
    // the label catches up.
    waiter->GetNode()->SetPosition({3.0f, 0.0f, 2.0f});
    scene.Run(0.05);
    const glm::vec3 head = scene.camera->WorldToScreenPoint(waiter->MaxTransform->Position());
    EXPECT_NEAR(label->Position().x, head.x, 0.01f);
    EXPECT_NEAR(label->Position().y, head.y, 0.01f);

    // The stack holds 8 of 8. The first take is judged at 8, so the label stays and 7 are left;
    // the second is judged at 7, below the limit, and hides it.
    engine::Node* table = scene.world.CreateNode("Taker");
    TakeOne(*waiter, *table);
    EXPECT_TRUE(label->ActiveSelf()) << "judged before the pizza left a full stack";
    TakeOne(*waiter, *table);
    EXPECT_FALSE(label->ActiveSelf());
    // Read once the label is hidden, so any later difference could only come from following the
    // waiter.
    const glm::vec3 at = label->Position();
    waiter->GetNode()->SetPosition({-3.0f, 0.0f, -2.0f});
    scene.Run(0.05);
    EXPECT_EQ(label->Position(), at) << "a hidden label is not moved";
}

TEST(Waiter, TheWarningLabelGoesWithTheWaiter) {
    StaffScene scene;
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    scene.Run(StartUp);
    ASSERT_EQ(scene.labels->ChildCount(), 1);
    scene.world.Destroy(waiter->GetNode());
    // The label is counted only after a frame has passed since Destroy.
    scene.Step();
    EXPECT_EQ(scene.labels->ChildCount(), 0);
}

TEST(Waiter, StandsStillForThreeToFourSecondsThenWalksToAMachineAndIdlesThere) {
    StaffScene scene;
    PizzaMaker* machine = scene.AddMachine({6.0f, 0.0f, 6.0f});
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    const double hired = scene.Now();
    ASSERT_TRUE(scene.RunUntil([&] { return Agent(waiter).HasDestination(); }, 5.0));
    EXPECT_GE(scene.Now() - hired, 3.1 - 1e-6);
    // The waiter looks for work 3.1 to 4.1 s after it is made; two frames, about 0.033 s, allow
    // for time moving in whole steps.
    EXPECT_LE(scene.Now() - hired, 4.1 + 2 * staff_test::Frame);
    scene.Run(0.1);
    EXPECT_EQ(waiter->PlayerState, WAITERSTATE::Run);
    EXPECT_EQ(waiter->_animator->GetInteger("state"), 1);

    // The stop lies 1 m in front of the machine, at (6, 0, 5), about 7.8 m from the waiter. At the
    // starting speed of 3 m/s that is about 2.6 s, well within the limit of 5 s.
    const glm::vec3 stop = machine->WaiterStopPoint->Position();
    ASSERT_TRUE(
        scene.RunUntil([&] { return StaffScene::FlatDistance(waiter->GetNode()->Position(), stop) < 0.15f; }, 5.0));
    scene.Run(0.1);
    EXPECT_EQ(waiter->PlayerState, WAITERSTATE::Idle);
    EXPECT_EQ(waiter->_animator->GetInteger("state"), 0);
    EXPECT_FLOAT_EQ(waiter->_animator->Speed(), 0.5f);
}

// The first destination is always the machine, so the choice of table shows only when the
// destination moves away from the machine's stop. In the first case, 3, 1 and 1 pizzas, tables 1
// and 2 tie and the lower index wins.
TEST(Waiter, ServesTheTableWithTheFewestPizzasTheFirstListedOnATie) {
    struct Case { std::vector<int> pizzas; int chosen; };
    for (const auto& [pizzas, chosen] : std::initializer_list<Case>{{{3, 1, 1}, 1}, {{0, 0, 2}, 0}, {{5, 4, 2}, 2}}) {
        StaffScene scene;
        scene.AddMachine({0.0f, 0.0f, 8.0f});
        for (std::size_t i = 0; i < pizzas.size(); ++i)
            scene.AddTable({-6.0f + 6.0f * static_cast<float>(i), 0.0f, -6.0f}, pizzas[i]);
        Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
        const glm::vec3 machineStop = scene.machines[0]->WaiterStopPoint->Position();
        // Up to 4.1 s of standing, about 2.3 s of walking and up to 7 s at the machine come to
        // some 13.4 s, inside the 20 s allowed.
        ASSERT_TRUE(scene.RunUntil(
            [&] {
                return Agent(waiter).HasDestination() &&
                       StaffScene::FlatDistance(Agent(waiter).Destination(), machineStop) > 0.01f;
            },
            20.0));
        const glm::vec3 expected = scene.tables[static_cast<std::size_t>(chosen)]->WaiterStopPoint->Position();
        EXPECT_LT(StaffScene::FlatDistance(Agent(waiter).Destination(), expected), 1e-4f) << chosen;
        EXPECT_TRUE(scene.RunUntil([&] { return Agent(waiter).ReachedEndOfPath(); }, 10.0));
        EXPECT_LT(StaffScene::FlatDistance(waiter->GetNode()->Position(), expected), 0.15f);
    }
}

TEST(Waiter, ServesTheDeliveryCounterWhenItHasFewerPizzasAndATableOnATie) {
    // The table index is read only when counterChosen is false; in the counter's case its 0 is a
    // filler.
    struct Case { std::vector<int> tables; bool counterChosen; int table; };
    for (const auto& [tables, counterChosen, table] : std::initializer_list<Case>{
             {{0}, false, 0}, {{1}, true, 0}, {{2, 0}, false, 1}}) {
        StaffScene scene;
        scene.AddMachine({0.0f, 0.0f, 8.0f});
        // The counter starts with no pizzas, so it wins against a table with one but loses the tie
        // against an empty table, even though it is created before the tables.
        DeliveryHandler* counter = scene.AddCounter({8.0f, 0.0f, -6.0f});  // listed last, whatever its place
        for (std::size_t i = 0; i < tables.size(); ++i)
            scene.AddTable({-6.0f + 6.0f * static_cast<float>(i), 0.0f, -6.0f}, tables[i]);
        Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
        const glm::vec3 machineStop = scene.machines[0]->WaiterStopPoint->Position();
        ASSERT_TRUE(scene.RunUntil(
            [&] {
                return Agent(waiter).HasDestination() &&
                       StaffScene::FlatDistance(Agent(waiter).Destination(), machineStop) > 0.01f;
            },
            20.0));
        const engine::Node& stop = counterChosen ? *counter->WaiterHoldPoint
                                                 : *scene.tables[static_cast<std::size_t>(table)]->WaiterStopPoint;
        const glm::vec3 expected = stop.Position();
        EXPECT_LT(StaffScene::FlatDistance(Agent(waiter).Destination(), expected), 1e-4f)
            << (counterChosen ? "the counter" : "a table");
    }
}

TEST(Waiter, WithNowhereToGoLooksAgainEverySecond) {
    StaffScene scene;
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    // Ten seconds cover the start-up and several searches that find nothing, so the waiter must go
    // on looking rather than give up after the first.
    scene.Run(10.0);
    EXPECT_FALSE(Agent(waiter).HasDestination()) << "no machine yet";

    PizzaMaker* machine = scene.AddMachine({4.0f, 0.0f, 0.0f});  // a spot just unlocked one
    const double unlocked = scene.Now();
    ASSERT_TRUE(scene.RunUntil([&] { return Agent(waiter).HasDestination(); }, 1.1));
    EXPECT_LE(scene.Now() - unlocked, 1.0 + 2 * staff_test::Frame);
    EXPECT_LT(StaffScene::FlatDistance(Agent(waiter).Destination(), machine->WaiterStopPoint->Position()), 1e-4f);

    // At the machine, then 4 to 7 s later ready to serve, with no table to serve.
    scene.Run(12.0);
    // The walk of about 4.1 m takes some 1.4 s and the wait at most 7 s, so after 12 s the waiter
    // is already searching for a table.
    const glm::vec3 waiting = waiter->GetNode()->Position();
    EXPECT_LT(StaffScene::FlatDistance(waiting, machine->WaiterStopPoint->Position()), 0.15f);
    TableController* table = scene.AddTable({-4.0f, 0.0f, 0.0f});
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            return StaffScene::FlatDistance(Agent(waiter).Destination(), table->WaiterStopPoint->Position()) < 1e-4f;
        },
        1.1));
}

TEST(Waiter, SpeedCapacityAndAnimationFollowTheDialogForEveryWaiterAtOnce) {
    StaffScene scene;
    std::vector<Waiter*> waiters = {scene.AddWaiter({-2.0f, 0.0f, 0.0f}), scene.AddWaiter({2.0f, 0.0f, 0.0f})};
    scene.Run(StartUp);
    for (const Waiter* waiter : waiters) {
        EXPECT_EQ(waiter->MaxPizzaLimit, 8);
        EXPECT_FLOAT_EQ(Agent(waiter).maxSpeed, 3.0f);
        EXPECT_FLOAT_EQ(waiter->AnimationSpeed, 0.5f);
    }
    // Enough money for the three purchases below.
    scene.ui->SetTotalMoney(20000);
    scene.waiterDialog->Show();
    scene.Run(0.4);  // the fade-in makes the dialog pressable
    ASSERT_TRUE(scene.waiterDialog->Speed->Press());
    ASSERT_TRUE(scene.waiterDialog->Speed->Press());
    ASSERT_TRUE(scene.waiterDialog->Capacity->Press());
    // No frame runs between the presses and these checks, so the new values must reach both
    // waiters within the press itself. Two Speed presses take 3 m/s to 5 and the animation from
    // 0.5 to 0.7; one Capacity press takes 8 pizzas to 12.
    for (const Waiter* waiter : waiters) {
        EXPECT_EQ(waiter->MaxPizzaLimit, 12);
        EXPECT_FLOAT_EQ(Agent(waiter).maxSpeed, 5.0f);
        EXPECT_FLOAT_EQ(waiter->AnimationSpeed, 0.7f);
    }
    // The animator takes the new speed at the next change of state: when the walk begins.
    scene.AddMachine({0.0f, 0.0f, 8.0f});
    // The waiters search once a second, so 1.5 s is enough for one to notice the new machine and
    // set off.
    ASSERT_TRUE(scene.RunUntil([&] { return waiters[0]->PlayerState == WAITERSTATE::Run; }, 1.5));
    EXPECT_FLOAT_EQ(waiters[0]->_animator->Speed(), 0.7f);
}

TEST(Waiter, AWaiterGoneFromTheLevelIsNoLongerRefreshedByTheDialog) {
    StaffScene scene;
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    scene.Run(StartUp);
    // Compared as a difference, so the test does not depend on what else listens to the dialog.
    const int listeners = scene.waiterDialog->OnUpdateVars.ListenerCount();
    scene.world.Destroy(waiter->GetNode());
    scene.Step();
    scene.waiterDialog->SetPanel();  // must not reach the waiter
    EXPECT_EQ(scene.waiterDialog->OnUpdateVars.ListenerCount(), listeners - 1);
}

TEST(Waiter, AMachineLoadsTheStackAndTheTableTakesItOff) {
    StaffScene scene;
    PizzaMaker* machine = scene.AddMachine({0.0f, 0.0f, 6.0f}, 6);
    TableController* table = scene.AddTable({0.0f, 0.0f, -6.0f});
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    const glm::vec3 machineStop = machine->WaiterStopPoint->Position();
    ASSERT_TRUE(scene.RunUntil(
        [&] { return StaffScene::FlatDistance(waiter->GetNode()->Position(), machineStop) < 0.15f; }, 10.0));
    // Six pizzas at ten a second take about 0.6 s, so one second empties the machine.
    scene.Run(1.0);
    EXPECT_EQ(waiter->_pizzaHolder->ChildCount(), 6) << "ten a second while it stands there";
    EXPECT_TRUE(machine->isPizzaZero());

    // The table is 12 m from the machine's stop, about 4 s of walking after a wait of up to 7 s,
    // so 20 s leaves room for the unloading too.
    ASSERT_TRUE(scene.RunUntil([&] { return table->TotalPizza() == 6; }, 20.0));
    EXPECT_EQ(waiter->_pizzaHolder->ChildCount(), 0);
    // The table's total and its own list of pizzas must agree.
    EXPECT_EQ(table->pizzas.size(), 6u);
}

}  // namespace
