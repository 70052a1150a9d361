/*
 * Drives a dining table inside a simulated restaurant and checks what happens to pizzas from the
 * carrier's stack to the customer and the money pile. The tests add the table, step the world once
 * so that it starts, load a carrier and move it onto the table, then let frames pass and read the
 * table's public state. Timing matters throughout: pizzas fly for a while, and `isServedPizza`
 * stays up after the last one has landed. Sounds are counted from the recording audio system,
 * whose log is cleared after loading.
 */
#include <algorithm>
#include <set>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "../kitchen/RestaurantScene.h"
#include "game/core/PlayLedger.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"

namespace {

using restaurant_test::Aisle;
using restaurant_test::FreshRestaurant;
using restaurant_test::Restaurant;

constexpr glm::vec3 TableAt{5.0f, 0.0f, 5.0f};

// Counts every Play entry whatever its clip, so the log has to be cleared before the action under
// test.
int PutSounds(Restaurant& scene) {
    return static_cast<int>(std::count_if(scene.Audio().Entries().begin(), scene.Audio().Entries().end(), [](const auto& entry) {
        return entry.action == engine::RecordingAudioSystem::Entry::Action::Play;
    }));
}

/// The player carries `pizzas` pizzas, settled on its stack, and stands in the aisle.
void Carry(Restaurant& scene, int pizzas) {
    scene.Give(pizzas);
    scene.Run(0.4);
    // Drops the sounds made while loading, so that a later count holds just those of the
    // unloading.
    scene.Audio().ClearEntries();
}

/// The player unloads everything it carries onto `table` and walks back to the aisle.
void Serve(Restaurant& scene, TableController& table, int pizzas) {
    Carry(scene, pizzas);
    scene.PlayerTo(TableAt);
    // Waits for the flag as well as the empty stack, because the flag outlasts the last pizza by
    // 0.41 s. The limit of 600 frames turns an unload that never ends into a failure instead of a
    // hang.
    for (int frame = 0; frame < 600 && (table.isServedPizza || scene.player->HolderPizza() > 0); ++frame) scene.Step();
    ASSERT_EQ(scene.player->HolderPizza(), 0);
    scene.PlayerTo(Aisle);
}

// Checks that pizza n lies at height 1.187 + 0.05 n over the holder's x and z, so the third of
// three is at 1.287. An ASSERT that fails here leaves this helper, not the test that called it.
void ExpectLandedInOrder(const TableController& table, int count) {
    ASSERT_EQ(static_cast<int>(table.pizzas.size()), count);
    const glm::vec3 holder = table.PizzaHolder->Position();
    for (int n = 0; n < count; ++n) {
        const engine::Node* pizza = table.pizzas[n].Get();
        ASSERT_TRUE(pizza);
        EXPECT_EQ(pizza->Parent(), table.PizzaHolder.Get());
        EXPECT_NEAR(glm::distance(pizza->Position(), glm::vec3(holder.x, 1.187f + 0.05f * n, holder.z)), 0.0f, 1e-4f)
            << "pizza " << n;
    }
}

TEST(TableController, UnloadsTheStackTopFirstOnePizzaATenthOfASecondLandingFromOnePointOneEightySevenUp) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    scene.Step();
    Carry(scene, 3);
    // Child 2 is the last of three and so the top of the stack. It is remembered before the
    // unload, which moves it to another parent.
    const engine::Node* top = scene.stack->Child(2);
    scene.PlayerTo(TableAt);
    scene.Run(1.0);
    EXPECT_EQ(scene.player->HolderPizza(), 0);
    ExpectLandedInOrder(*table, 3);
    // Top first means the order is reversed: the pizza from the top of the stack ends up lowest on
    // the table.
    EXPECT_EQ(table->pizzas[0].Get(), top);
    EXPECT_EQ(table->TotalPizza(), 3);
    EXPECT_EQ(PutSounds(scene), 3);
}

TEST(TableController, IsBeingServedFromTheEntryUntilFortyOneHundredthsOfASecondAfterTheLastPizza) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    scene.Step();
    Carry(scene, 2);
    scene.body->SetPosition(TableAt);
    // -1 stands for "not seen yet"; each time is written once, in the first frame where its
    // condition holds.
    double started = -1.0, lastDown = -1.0, ended = -1.0;
    for (int frame = 0; frame < 90 && ended < 0.0; ++frame) {
        scene.Step();
        const double now = scene.world.GetTime().gameTime;
        if (started < 0.0 && table->isServedPizza) started = now;
        // Tested after `started` and before `ended`, so one frame can settle several of them in
        // the right order.
        if (lastDown < 0.0 && started >= 0.0 && scene.player->HolderPizza() == 0) lastDown = now;
        if (started >= 0.0 && !table->isServedPizza) ended = now;
    }
    // Without this, a flag that never cleared would leave -1 in the differences below.
    ASSERT_GE(ended, 0.0);
    EXPECT_NEAR(lastDown - started, 0.2, 1e-6);
    EXPECT_GE(ended - lastDown, 0.41 - 1e-6);
    // The end is noticed at a frame boundary: 0.41 s is 24.6 frames of 1/60 s, so it shows up to
    // one frame late.
    EXPECT_LE(ended - lastDown, 0.41 + 1.0 / 60.0);
    EXPECT_TRUE(table->isTriggered) << "the player still stands there";
}

TEST(TableController, EachPizzaEatenFliesToTheCustomerAndPaysOneNoteIntoThePile) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    scene.Step();
    MoneyController* pile = table->moneyController.Get();
    ASSERT_TRUE(pile);
    Serve(scene, *table, 3);
    const glm::vec3 seat = table->chairs[0]->Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    for (int eaten = 1; eaten <= 3; ++eaten) {
        // A handle reads as null once its node is destroyed, so it can be asked about the pizza
        // after it is gone, where a raw pointer would dangle.
        const engine::Handle<engine::Node> pizza = table->LastPizza();
        table->EatPizza(seat);
        // At 0.2 s the pizza has reached the seat but still exists; the second 0.2 s carries the
        // clock past its removal at 0.3 s.
        scene.Run(0.2);
        ASSERT_TRUE(pizza.Get());
        EXPECT_NEAR(glm::distance(pizza->Position(), seat), 0.0f, 1e-5f);
        scene.Run(0.2);
        EXPECT_FALSE(pizza.Get()) << "gone 0.3 s after it was taken";
        EXPECT_EQ(static_cast<int>(table->pizzas.size()), 3 - eaten);
        EXPECT_EQ(pile->PrefabParent->ChildCount(), eaten);
        // The fallback of -1 tells a missing key apart from a stored zero.
        EXPECT_EQ(fresh.store->GetInt(pile->PositionKey(), -1), eaten);
    }
    table->EatPizza(seat);
    scene.Run(0.5);
    EXPECT_EQ(pile->PrefabParent->ChildCount(), 3) << "an empty table pays nothing";
}

// The table and its pile keep the run's ledger once they have found it; a world that had
// none when they started may get one later, and from then on everything counts.
TEST(TableController, ALedgerAddedAfterTheTableStartedCountsEveryPizzaServedEatenAndNoteCollectedFromThen) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    scene.Step();
    MoneyController* pile = table->moneyController.Get();
    ASSERT_TRUE(pile);
    const glm::vec3 seat = table->chairs[0]->Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    // A full round without a ledger: one pizza served, eaten and paid for, its note collected. It
    // makes the table and the pile look for a ledger and find none.
    Serve(scene, *table, 1);
    table->EatPizza(seat);
    scene.Run(0.5);
    ASSERT_EQ(pile->PrefabParent->ChildCount(), 1);
    scene.PlayerTo(pile->GetNode()->Position());
    scene.Run(0.5);
    ASSERT_EQ(pile->PrefabParent->ChildCount(), 0);
    scene.PlayerTo(Aisle);

    const PlayLedger& ledger = scene.world.AddSystem<PlayLedger>(scene.world);
    Serve(scene, *table, 2);
    table->EatPizza(seat);
    // The second call takes the other pizza, since one already being eaten is not handed out
    // again.
    table->EatPizza(seat);
    scene.Run(0.5);
    scene.PlayerTo(pile->GetNode()->Position());
    scene.Run(0.5);
    EXPECT_EQ(pile->PrefabParent->ChildCount(), 0);
    EXPECT_EQ(ledger.Totals().pizzasServed, 2);
    EXPECT_EQ(ledger.Totals().pizzasEaten, 2);
    EXPECT_EQ(ledger.Totals().notesCollected, 2);
    // Two notes at 5 each. The note collected before the ledger existed would have made it 15.
    EXPECT_EQ(ledger.Totals().moneyEarned, 10);
}

TEST(TableController, AServerWhoStepsOutAndBackWithinATenthOfASecondPutsEachPizzaDownOnce) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    scene.Step();
    Carry(scene, 3);
    const double entered = scene.world.GetTime().gameTime;
    scene.body->SetPosition(TableAt);
    while (!table->isTriggered) scene.Step();
    // Entering and leaving are noticed during a step, so each move is followed by steps until
    // `isTriggered` has changed.
    scene.body->SetPosition(Aisle);
    while (table->isTriggered) scene.Step();
    scene.body->SetPosition(TableAt);
    while (!table->isTriggered) scene.Step();
    ASSERT_LT(scene.world.GetTime().gameTime - entered, 0.1) << "the first pizza is still on its way";
    // A flying pizza still counts as carried until it lands, which is how two unloads could both
    // reach for the same one.
    ASSERT_EQ(scene.player->HolderPizza(), 3);
    scene.Run(1.5);
    EXPECT_EQ(scene.player->HolderPizza(), 0);
    ExpectLandedInOrder(*table, 3);
    // A set drops duplicates, so a pizza listed twice would leave fewer than three entries.
    const std::set<const engine::Node*> distinct{table->pizzas[0].Get(), table->pizzas[1].Get(), table->pizzas[2].Get()};
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_EQ(PutSounds(scene), 3);
}

TEST(TableController, NobodyEatsUntilTheLastOfTwoOverlappingUnloadsHasEnded) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    scene.Step();
    Carry(scene, 3);
    // Steps out and back in while the first pizza flies. Both unloads then take turns with
    // the stack, and each ends 0.41 s after it found the stack empty: the second one later.
    scene.body->SetPosition(TableAt);
    while (!table->isTriggered) scene.Step();
    const double firstEntry = scene.world.GetTime().gameTime;
    scene.body->SetPosition(Aisle);
    while (table->isTriggered) scene.Step();
    scene.body->SetPosition(TableAt);
    while (!table->isTriggered) scene.Step();
    const double secondEntry = scene.world.GetTime().gameTime;
    // 0.02 s is more than one frame of 1/60 s, so there is at least one frame in which just the
    // first unload has ended.
    ASSERT_GT(secondEntry - firstEntry, 0.02) << "the two unloads must not end in the same frame";

    // The second unload takes nothing until the first pizza lands, then finds the stack
    // empty 0.3 s after it began at the latest: it ends 0.71 s after its start.
    while (scene.world.GetTime().gameTime < secondEntry + 0.69) {
        // Watched in each frame up to 0.69 s, just short of the end at 0.71 s. The first unload
        // ends inside this span, and the flag must survive that.
        ASSERT_TRUE(table->isServedPizza) << "customers could eat " << scene.world.GetTime().gameTime - secondEntry
                                          << " s after the second unload began, while it still runs";
        scene.Step();
    }
    // Goes on to at least 0.89 s after the second entry, well past 0.71 s.
    scene.Run(0.2);
    EXPECT_EQ(scene.player->HolderPizza(), 0);
    EXPECT_FALSE(table->isServedPizza) << "the flag clears once both unloads have ended";
}

TEST(TableController, APizzaIsEatenOnceYetCountsForTheNextLandingWhileItIsEaten) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    scene.Step();
    MoneyController* pile = table->moneyController.Get();
    Serve(scene, *table, 1);
    Carry(scene, 1);
    const glm::vec3 first = table->chairs[0]->Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    const glm::vec3 second = table->chairs[1]->Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    const engine::Handle<engine::Node> eaten = table->LastPizza();

    // The pizza stays in the table's list while it is eaten, yet `CheckForPizza` no longer offers
    // it.
    table->EatPizza(first);
    EXPECT_FALSE(table->CheckForPizza()) << "a second customer waits for another pizza";
    // Has nothing to take, so it must neither redirect the flying pizza to the second chair nor
    // pay a second note.
    table->EatPizza(second);
    scene.PlayerTo(TableAt);  // serves its pizza while the first is being eaten
    scene.Run(0.2);
    ASSERT_TRUE(eaten.Get());
    EXPECT_NEAR(glm::distance(eaten->Position(), first), 0.0f, 1e-5f) << "it went to the first customer only";
    scene.Run(1.0);
    EXPECT_FALSE(eaten.Get());
    ASSERT_EQ(table->pizzas.size(), 1u);
    const glm::vec3 holder = table->PizzaHolder->Position();
    // 1.237 is 1.187 + 0.05: the landing height was chosen while the eaten pizza still filled the
    // lowest place, and the new pizza does not sink once that one is gone.
    EXPECT_NEAR(glm::distance(table->pizzas[0]->Position(), glm::vec3(holder.x, 1.237f, holder.z)), 0.0f, 1e-4f)
        << "landed on top of the pizza being eaten";
    EXPECT_TRUE(table->CheckForPizza());
    EXPECT_EQ(pile->PrefabParent->ChildCount(), 1) << "one pizza eaten, one note";
}

TEST(TableController, AWaiterUnloadsTheSameWayWithoutSound) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, -3.0f});
    scene.Step();
    for (int i = 0; i < 3; ++i) waiter->GetPizza(scene.world.Instantiate(*scene.prefabs->Pizza));
    // The same settling time and log clearing as in `Carry`, which works for the player alone.
    scene.Run(0.4);
    scene.Audio().ClearEntries();
    waiter->GetNode()->SetPosition(TableAt);
    scene.Run(1.0);
    EXPECT_EQ(waiter->_pizzaHolder->ChildCount(), 0);
    ExpectLandedInOrder(*table, 3);
    EXPECT_EQ(PutSounds(scene), 0);
    // Three pizzas take about 0.3 s and the flag 0.41 s more, so it is down again within the
    // second that was run.
    EXPECT_FALSE(table->isServedPizza);
}

TEST(TableController, APlayerCarryingBoxesMarksTheZoneButUnloadsNothing) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    TableController* table = scene.AddTable(TableAt);
    scene.Step();
    scene.Give(2, true);
    scene.PlayerTo(TableAt);
    scene.Run(0.5);
    EXPECT_TRUE(table->isTriggered);
    EXPECT_FALSE(table->isServedPizza);
    EXPECT_TRUE(table->pizzas.empty());
    // `HolderPizza` counts carried boxes too, so 2 means that both are still there.
    EXPECT_EQ(scene.player->HolderPizza(), 2);
}

}  // namespace
