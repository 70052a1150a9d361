/*
 * Drives a PizzaMaker and the OvenGlow beneath it through simulated 1/60 s frames and checks what
 * a player would see. Each test builds its own FreshRestaurant, adds a machine, calls Start to let
 * play begin, then advances time to chosen moments around the machine's production steps. Pizzas
 * are counted as child nodes of the two lines, of the player's stack or of a waiter's holder, so a
 * pizza handed over shows as a child that changed parent. The glow tests read the colour that the
 * component writes to a Renderable on its own node.
 */
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "RestaurantScene.h"
#include "engine/render/Renderable.h"
#include "game/kitchen/OvenGlow.h"
#include "game/kitchen/PizzaMaker.h"

namespace {

using restaurant_test::Aisle;
using restaurant_test::FreshRestaurant;
using restaurant_test::Restaurant;

// The machine's zone is 2 m wide, so here it spans -7 to -5 in both x and z. WaiterAt and the
// Aisle at the origin both lie outside it, which lets a test enter and leave the zone just by
// setting a position.
constexpr glm::vec3 MachineAt{-6.0f, 0.0f, -6.0f};
constexpr glm::vec3 WaiterAt{0.0f, 0.0f, -3.0f};

int Line(const engine::Handle<engine::Node>& line) { return line->ChildCount(); }
// Counts only what still lies on the lines; pizzas already handed to a player or waiter are not
// included.
int Total(const PizzaMaker& machine) { return Line(machine.PizzaPosition1) + Line(machine.PizzaPosition2); }

/// A machine baking every second (PizzaMakingSpeed 0) that has made `pizzas` pizzas since
/// play started, with nobody at it.
PizzaMaker* BakedMachine(Restaurant& scene, int pizzas, int maxInOneLine = 5) {
    PizzaMaker* machine = scene.AddMachine(MachineAt, maxInOneLine, 0.0f);
    scene.Start();
    // The extra half second parks the clock between two production steps. With 4 pizzas the run
    // lasts 4.5 s, the steps at 1, 2, 3 and 4 s have baked, and about half a second remains for a
    // test to act before the fifth.
    scene.Run(pizzas + 0.5);
    return machine;
}

TEST(PizzaMaker, BakesEveryMakingSpeedPlusOneSecondsFromItsFirstActivationOnceAndOnlyOncePlayHasStarted) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    PizzaMaker* machine = scene.AddMachine(MachineAt, 5, 2.0f);
    scene.Step();  // first activation
    // Read after the step, so it is the time of the frame in which the machine first became
    // active, and the production times below count from it.
    const double activated = scene.world.GetTime().gameTime;
    auto runTo = [&](double sinceActivation) {
        while (scene.world.GetTime().gameTime < activated + sinceActivation - 1e-9) scene.Step();
    };
    runTo(3.5);
    EXPECT_EQ(Total(*machine), 0) << "the step at 3 s came before play started";
    scene.Start();
    struct Case { double at; int pizzas; };
    // Speed 2 gives a step every 3 s. The step at 3 s passed without baking, and starting play at
    // 3.5 s does not restart the rhythm, so pizzas come at 6, 9 and 12 s. The times 5.98 and 8.98
    // stop one frame before a step.
    for (auto [at, pizzas] : std::initializer_list<Case>{{5.98, 0}, {6.0, 1}, {8.98, 1}, {9.0, 2}, {12.0, 3}}) {
        runTo(at);
        EXPECT_EQ(Total(*machine), pizzas) << at << " s after first activation";
    }
}

TEST(PizzaMaker, FillsLineTwoFirstThenAlternatesAQuarterMetreAPizzaUntilFullAtTwiceALine) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    PizzaMaker* machine = BakedMachine(scene, 1);
    EXPECT_EQ(Line(machine->PizzaPosition1), 0);
    EXPECT_EQ(Line(machine->PizzaPosition2), 1);
    scene.Run(8.0);
    EXPECT_EQ(Total(*machine), 9);
    EXPECT_FALSE(machine->isMax);
    EXPECT_FALSE(machine->MaxWarning->ActiveSelf());
    scene.Run(1.0);
    EXPECT_TRUE(machine->isMax);
    EXPECT_TRUE(machine->MaxWarning->ActiveSelf());
    scene.Run(3.0);
    for (const engine::Handle<engine::Node>& line : {machine->PizzaPosition1, machine->PizzaPosition2}) {
        ASSERT_EQ(Line(line), 5) << "paused when full";
        // The first pizza sits a quarter metre above the line's node, not on it, and the fifth at
        // 1.25 m.
        for (int k = 1; k <= 5; ++k) {
            EXPECT_NEAR(glm::distance(line->Child(k - 1)->LocalPosition(), glm::vec3(0.0f, 0.25f * k, 0.0f)), 0.0f, 1e-5f)
                << line->Name() << " pizza " << k;
        }
    }
}

TEST(PizzaMaker, AFullMachineTakenFromOnceStaysFullUntilItsNextStepAndTakenFromTwiceClearsAtOnce) {
    // Both cases end with the same counts by different ways. One take leaves 9 pizzas with the
    // warning still on; the next step only clears the full state and bakes nothing, so the count
    // stays 9, and the step after makes it 10. Two takes leave 8 and clear the warning at once, so
    // the next step already bakes the ninth.
    struct Case { int takes; bool warningAfterTakes; int afterNextStep; int afterTwoSteps; };
    for (auto [takes, warningAfterTakes, afterNextStep, afterTwoSteps] :
         std::initializer_list<Case>{{1, true, 9, 10}, {2, false, 9, 10}}) {
        FreshRestaurant fresh;
        Restaurant& scene = fresh.scene;
        PizzaMaker* machine = BakedMachine(scene, 10);  // full, half a second before its next step
        ASSERT_TRUE(machine->isMax);
        scene.PlayerTo(MachineAt);
        while (scene.player->HolderPizza() < takes) scene.Step();
        scene.PlayerTo(Aisle);  // gone before the next take, 0.1 s after the last
        ASSERT_EQ(scene.player->HolderPizza(), takes);
        EXPECT_EQ(machine->MaxWarning->ActiveSelf(), warningAfterTakes) << takes << " taken";
        // Crosses exactly one production step, because the takes and the walk away used up less
        // than half a second.
        scene.Run(0.5);
        EXPECT_EQ(Total(*machine), afterNextStep) << takes << " taken";
        EXPECT_FALSE(machine->MaxWarning->ActiveSelf()) << takes << " taken";
        scene.Run(1.0);
        EXPECT_EQ(Total(*machine), afterTwoSteps) << takes << " taken";
    }
}

TEST(PizzaMaker, HandsAPlayerInItsZoneAPizzaEveryTenthOfASecondFromTheFullerLineThenStraightFromTheOven) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    PizzaMaker* machine = BakedMachine(scene, 4);
    // Each line holds two pizzas, so Child(1) is the top one. The nodes are remembered now because
    // taking them moves them to the player's stack.
    const engine::Node* firstTaken = machine->PizzaPosition1->Child(1);
    const engine::Node* secondTaken = machine->PizzaPosition2->Child(1);
    // Sets the position directly because PlayerTo would run two frames itself, and a pizza taken
    // in them would get a late time in takenAt.
    scene.body->SetPosition(MachineAt);
    std::vector<double> takenAt;
    // The machine first became active one frame into the earlier 4.5 s run, so its fifth step
    // falls 31 frames from here and these 30 end one frame short of it.
    for (int frame = 0; frame < 30; ++frame) {  // half a second, to just before the next step
        scene.Step();
        if (scene.player->HolderPizza() > static_cast<int>(takenAt.size())) takenAt.push_back(scene.world.GetTime().gameTime);
    }
    ASSERT_EQ(takenAt.size(), 4u);
    for (std::size_t i = 1; i < takenAt.size(); ++i) EXPECT_NEAR(takenAt[i] - takenAt[i - 1], 0.1, 1e-6) << i;
    EXPECT_EQ(scene.stack->Child(0), firstTaken) << "equal lines: line 1 first";
    EXPECT_EQ(scene.stack->Child(1), secondTaken) << "then the fuller line";
    EXPECT_TRUE(machine->isPizzaZero());
    scene.Run(0.5);  // the next step
    EXPECT_EQ(scene.player->HolderPizza(), 5);
    EXPECT_TRUE(machine->isPizzaZero()) << "the new pizza went straight to the player";
}

TEST(PizzaMaker, APlayerWithAFullStackGetsNothingAndProductionFillsTheLinesAsIfNobodyWereThere) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    PizzaMaker* machine = BakedMachine(scene, 2);
    scene.Give(10);
    scene.PlayerTo(MachineAt);
    // With the two frames of PlayerTo this stays under half a second, so no step has baked yet and
    // an unchanged total means that nothing was taken.
    scene.Run(0.4);
    EXPECT_EQ(scene.player->HolderPizza(), 10);
    EXPECT_EQ(Total(*machine), 2);
    EXPECT_TRUE(scene.player->MaxWarning) << "the refused offers show the player's warning";
    scene.Run(1.0);
    EXPECT_EQ(Total(*machine), 3);
}

TEST(PizzaMaker, APlayerCarryingBoxesIsNotServedUntilItComesBackWithout) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    PizzaMaker* machine = BakedMachine(scene, 2);
    scene.Give(2, true);
    scene.PlayerTo(MachineAt);
    scene.Run(0.5);
    EXPECT_EQ(Total(*machine), 3) << "nothing taken; the step's pizza went to a line";
    while (scene.player->HolderPizza() > 0) scene.world.DestroyImmediate(scene.stack->Child(0));
    // Emptying the player's hands inside the zone is not enough: being served is settled on entry,
    // which is why the test then walks out and in again.
    scene.Run(0.5);
    EXPECT_EQ(scene.player->HolderPizza(), 0) << "still the entry that carried boxes";
    scene.PlayerTo(Aisle);
    scene.PlayerTo(MachineAt);
    // Time for three takes a tenth of a second apart, yet too short to reach the next production
    // step, so the three pizzas are those from the lines.
    scene.Run(0.3);
    EXPECT_EQ(scene.player->HolderPizza(), 3);
    EXPECT_TRUE(scene.player->IsHoldPizza());
}

TEST(PizzaMaker, ServesAWaiterInItsZoneLikeThePlayerFromTheLinesThenFromTheOven) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    PizzaMaker* machine = BakedMachine(scene, 3);
    Waiter* waiter = scene.AddWaiter(WaiterAt);
    // Activates the waiter before it is moved. Its own rounds begin some 3 s later and the rest of
    // the test lasts about 2 s, so it stays wherever the test puts it.
    scene.Step();
    waiter->GetNode()->SetPosition(MachineAt);
    scene.Run(0.45);  // to just before the next step
    EXPECT_EQ(waiter->_pizzaHolder->ChildCount(), 3);
    EXPECT_TRUE(machine->isPizzaZero());
    EXPECT_EQ(scene.player->HolderPizza(), 0);
    scene.Run(0.5);
    EXPECT_EQ(waiter->_pizzaHolder->ChildCount(), 4) << "the new pizza went straight to the waiter";
    waiter->GetNode()->SetPosition(WaiterAt);
    scene.Run(1.0);
    EXPECT_EQ(Total(*machine), 1) << "gone: back to the lines";
}

}  // namespace

namespace {

TEST(OvenGlow, TheOvenMouthWarmsUpWhileTheMachineBakesAndCoolsWhenItIsFullOrWaiting) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    // One pizza a line: two bakes fill the machine.
    PizzaMaker* machine = scene.AddMachine(MachineAt, 1, 2.0f);
    engine::Node* body = scene.world.CreateNode("Body", machine->GetNode());
    auto* look = body->AddComponent<engine::Renderable>();
    auto* glow = body->AddComponent<OvenGlow>();
    // The share of the way from the idle colour to the baking colour: 0 when idle, 1 at full glow.
    // It needs the two colours to differ, as it divides by their distance.
    const auto heat = [&] { return glm::distance(look->Colour(), glow->idle) / glm::distance(glow->baking, glow->idle); };
    scene.Run(1.0);
    EXPECT_LT(heat(), 0.01f) << "before play the oven waits, dim";
    scene.Start();
    scene.Run(1.0);
    const float hot = heat();
    EXPECT_GT(hot, 0.7f) << "baking, it glows (flickering a little)";
    // The cap of 600 frames, or 10 s, makes a machine that never fills fail the assertion below
    // instead of hanging the test. With a 3 s step the two bakes need far less.
    for (int i = 0; i < 600 && !machine->isMax; ++i) scene.Step();
    ASSERT_TRUE(machine->isMax);
    scene.Run(0.25);
    const float cooling = heat();
    EXPECT_LT(cooling, hot - 0.2f);
    EXPECT_GT(cooling, 0.15f) << "the heat dies down, not at once";
    scene.Run(1.0);
    EXPECT_LT(heat(), 0.01f);
}

// The oven keeps its machine and its Renderable between frames: moved to another machine,
// or given a new Renderable, it must glow for what it has now.
TEST(OvenGlow, FollowsTheMachineItIsMovedToAndARenderableThatReplacesItsOwn) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    PizzaMaker* waiting = scene.AddMachine(MachineAt);
    waiting->isAutoServe = true;  // does not bake
    PizzaMaker* baking = scene.AddMachine({6.0f, 0.0f, -6.0f});
    engine::Node* body = scene.world.CreateNode("Body", waiting->GetNode());
    auto* look = body->AddComponent<engine::Renderable>();
    auto* glow = body->AddComponent<OvenGlow>();
    // Captures look by reference, so after the Renderable is replaced further down the same lambda
    // reads the new one.
    const auto heat = [&] { return glm::distance(look->Colour(), glow->idle) / glm::distance(glow->baking, glow->idle); };
    scene.Start();
    scene.Run(1.0);
    EXPECT_LT(heat(), 0.01f) << "under the machine that does not bake";
    body->SetParent(baking->GetNode());
    scene.Run(1.0);
    EXPECT_GT(heat(), 0.7f) << "moved under the baking machine";
    scene.world.DestroyImmediate(look);
    // One frame with no Renderable on the node, which the glow has to get through before a new one
    // arrives.
    scene.Step();
    look = body->AddComponent<engine::Renderable>();
    // A single frame is enough for the new Renderable to be hot, so the heat carries over and does
    // not build up again from idle.
    scene.Step();
    EXPECT_GT(heat(), 0.7f) << "the new Renderable takes the glow";
    body->SetParent(waiting->GetNode());
    scene.Run(1.0);
    EXPECT_LT(heat(), 0.01f) << "back under the machine that does not bake";
}

// Ovens flicker by their own clocks, even when one oven's flicker is reused by the next.
TEST(OvenGlow, OvensStartedAtDifferentTimesFlickerApart) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    PizzaMaker* machine = scene.AddMachine(MachineAt);
    const auto addOven = [&](const char* name) {
        engine::Node* body = scene.world.CreateNode(name, machine->GetNode());
        auto* look = body->AddComponent<engine::Renderable>();
        body->AddComponent<OvenGlow>();
        return look;
    };
    const engine::Renderable* first = addOven("First");
    const engine::Renderable* twin = addOven("Twin");
    scene.Start();
    scene.Run(0.3);
    const engine::Renderable* later = addOven("Later");
    // Lets the later oven finish warming up, so that a difference in colour comes from the flicker
    // and not from the warm-up.
    scene.Run(1.0);
    // One differing frame in ten is enough, since two separate flickers may happen to match in a
    // single frame.
    bool apart = false;
    for (int frame = 0; frame < 10; ++frame) {
        scene.Step();
        EXPECT_EQ(first->Colour(), twin->Colour()) << "started together, they flicker together";
        apart = apart || first->Colour() != later->Colour();
    }
    EXPECT_TRUE(apart) << "the later oven flickers by its own clock";
}

}  // namespace
