/*
 * Drives the pizza counter through simulated game time and checks its stages in turn: a visitor's
 * pizzas land on it, are boxed one by one and stacked, the player takes the boxes, and a bike is
 * called to fetch them. The tests steer the player by touch and read progress from the node tree,
 * where the child counts of the holders are the pizzas and boxes. `isTriggered` rises when a
 * visitor is taken on and falls when the counter is free, so many waits hang on it. A wait that
 * reaches its time limit returns without failing, so the expectations after it have to catch that.
 * The last test swaps the hand-built scene for the library's templates.
 */
#include "game/delivery/DeliveryHandler.h"

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "AssetTemplates.h"
#include "DeliveryScene.h"
#include "engine/core/Rotation.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/staff/Waiter.h"

namespace {

using delivery_test::BoxStartScale;
using delivery_test::CounterAt;
using delivery_test::CounterTop;
using delivery_test::DeliveryScene;
using delivery_test::Frame;
using delivery_test::SpawnAt;

// Four metres from the counter along both x and z, so well outside its 2 m zone and far from the
// bike lane at z = 3.5.
const glm::vec3 Aside{0.0f, 0.0f, -4.0f};

/// Walks into the counter's zone and stops there, the frame the counter sees the player.
void StepIn(DeliveryScene& scene) {
    // The walk also ends within 0.15 m of the target or after 600 frames, so a return alone does
    // not prove that the counter saw the player.
    scene.WalkTo(CounterAt, [&] { return scene.counter->isTriggered; });
}

/// Drops `count` pizzas at the counter and walks away again.
void DropPizzas(DeliveryScene& scene, int count) {
    scene.Offer(count);
    scene.Run(0.4);
    StepIn(scene);
    // The walk away has to wait for the last pizza, because a visitor who leaves frees the
    // counter. Being outside afterwards makes the next StepIn a new entry.
    scene.RunUntil([&] { return scene.Carried() == 0; });
    scene.WalkTo(Aside);
}

TEST(DeliveryHandler, PizzasDroppedByThePlayerFlyToFourteenTenthsAndFivePerCentHigherEachWithSoundAndAdStep) {
    DeliveryScene scene;
    scene.Offer(3);
    scene.Run(0.4);
    // Both baselines are read after the pizzas are in hand, so whatever picking them up adds is
    // not counted as part of the drop.
    const int playsBefore = scene.Plays();
    const int stepsBefore = scene.ads->CounterInterstitial;
    StepIn(scene);
    ASSERT_TRUE(scene.counter->isTriggered);
    EXPECT_TRUE(scene.counter->isServedPizza);
    scene.RunUntil([&] { return scene.Pizzas() == 3; });
    EXPECT_EQ(scene.Carried(), 0);
    EXPECT_EQ(scene.Plays() - playsBefore, 3);
    EXPECT_EQ(scene.ads->CounterInterstitial - stepsBefore, 3);

    scene.Run(0.45);  // the last jump lands; no box has taken a pizza yet
    const glm::vec3 holder = scene.counter->PizzaHolder->Position();
    // The holder stands at 1.0 m while the pizzas must rest at world heights 1.40, 1.45 and 1.50,
    // so a pizza left at the holder's own height would fail.
    ASSERT_EQ(holder.y, CounterTop);
    for (int n = 0; n < 3; ++n) {
        const glm::vec3 expected{holder.x, 1.4f + 0.05f * static_cast<float>(n), holder.z};
        EXPECT_NEAR(glm::distance(scene.counter->PizzaHolder->Child(n)->Position(), expected), 0.0f, 1e-4f) << n;
    }
    EXPECT_EQ(scene.counter->TotalPizza(), 3);
}

TEST(DeliveryHandler, BoxingTakesAboutTwoPointEightFourSecondsAPizzaAndStacksTheBoxesATenthApart) {
    DeliveryScene scene;
    scene.Offer(3);
    scene.Run(0.4);
    StepIn(scene);
    scene.RunUntil([&] { return scene.Pizzas() == 3; });
    engine::Node* spawn = scene.counter->BoxSpawner.Get();
    // The clock starts on the frame the third pizza joins the holder, so this is the pause between
    // the last drop and the first box.
    const double afterLastDrop = scene.RunUntil([&] { return spawn->ChildCount() > 0; });
    EXPECT_NEAR(afterLastDrop, 0.41, 2 * Frame) << "no box while pizzas are being dropped";
    ASSERT_EQ(spawn->ChildCount(), 1);
    engine::Node* box = spawn->Child(0);
    // Kept by pointer, since the last of the three pizzas is boxed first and its index in the
    // holder is lost once it moves into the box.
    engine::Node* top = scene.counter->PizzaHolder->Child(2);
    EXPECT_NEAR(box->LocalScale().x, BoxStartScale, 0.1f) << "grows from the template's scale";

    // Game time since the box appeared at each moment a box joined the stack.
    std::vector<double> stacked;
    double clock = 0.0;
    const auto watch = [&](double seconds) {
        // `clock` lives outside the lambda, so successive calls continue one timeline. The 1e-9
        // keeps rounding in the summed frames from adding an extra step; a span that is not a
        // whole number of frames is rounded up.
        for (const double end = clock + seconds - 1e-9; clock < end; clock += Frame) {
            const int before = scene.Boxes();
            scene.world.Step(Frame);
            // The loop advances `clock` only after the body, so the end of the frame just stepped
            // is `clock + Frame`.
            if (scene.Boxes() > before) stacked.push_back(clock + Frame);
        }
    };
    // The calls below stop just after each stage of the first box: about 0.31 s grown, 0.56 s lid
    // turning, 0.82 s lid open, 1.33 s pizza inside, 1.84 s lid closed.
    watch(0.31);
    EXPECT_EQ(box->LocalScale(), glm::vec3(1.0f));
    watch(0.25);
    // Euler z reads -46 degrees as 314, so the short way runs down from 360 to 314. Turning the
    // long way would pass through values below 314 and fail here.
    const float turning = engine::RotationToEuler(box->Child(1)->LocalRotation()).z;
    EXPECT_GT(turning, 314.0f) << "the lid opens the short way, -46 degrees";
    EXPECT_LT(turning, 360.0f);
    watch(0.26);
    EXPECT_NEAR(engine::RotationToEuler(box->Child(1)->LocalRotation()).z, 314.0f, 0.01f);
    EXPECT_EQ(top->Parent(), box) << "the top pizza goes in";
    watch(0.51);
    EXPECT_NEAR(glm::length(top->LocalPosition()), 0.0f, 1e-5f);
    watch(0.51);
    // Compares the whole rotation angle, because a nearly closed lid could read as either 0 or
    // almost 360 in Euler z.
    EXPECT_NEAR(glm::degrees(glm::angle(box->Child(1)->LocalRotation())), 0.0f, 0.01f) << "closed";
    // The boxes are due at about 1.84, 4.68 and 7.52 s, so eight more seconds cover all three.
    watch(8.0);
    ASSERT_EQ(stacked.size(), 3u);
    EXPECT_NEAR(stacked[0], 1.84, 0.04);
    EXPECT_NEAR(stacked[1] - stacked[0], 2.84, 0.07);
    EXPECT_NEAR(stacked[2] - stacked[1], 2.84, 0.07);
    EXPECT_EQ(scene.Pizzas(), 0);

    // Lets the last box settle before the exact positions 0, 0.1 and 0.2 m are compared.
    scene.Run(1.0);
    for (int n = 0; n < 3; ++n) {
        const engine::Node* stackedBox = scene.counter->BoxHolder->Child(n);
        EXPECT_NEAR(glm::distance(stackedBox->LocalPosition(), glm::vec3(0.0f, 0.1f * static_cast<float>(n), 0.0f)), 0.0f,
                    1e-5f)
            << n;
        ASSERT_EQ(stackedBox->ChildCount(), 3) << "base, lid and its pizza";
        EXPECT_TRUE(stackedBox->Child(2)->CompareTag("pizza"));
    }
    EXPECT_EQ(scene.counter->BoxHolder->Child(0), box);
}

TEST(DeliveryHandler, APlayerWithoutAPizzaOnTopTakesEveryBoxAndTheCounterFreesItselfWhenTheyRunOut) {
    // Each pass builds its own scene. With a box already on top the player ends with 1 + 2 = 3
    // items, otherwise with 2.
    for (const bool boxOnTop : {false, true}) {
        DeliveryScene scene;
        DropPizzas(scene, 2);
        scene.RunUntil([&] { return scene.Boxes() == 2; });
        scene.Run(1.0);
        if (boxOnTop) scene.Offer(1, true);
        StepIn(scene);
        // If the counter never freed itself, the wait would return about 20 s and the limit below
        // would fail.
        const double took = scene.RunUntil([&] { return !scene.counter->isTriggered; });
        EXPECT_LT(took, 0.3) << boxOnTop;
        EXPECT_EQ(scene.Boxes(), 0) << boxOnTop;
        EXPECT_EQ(scene.Carried(), boxOnTop ? 3 : 2) << boxOnTop;
        EXPECT_TRUE(scene.player->IsHoldBox()) << boxOnTop;
        EXPECT_FALSE(scene.player->IsHoldPizza()) << boxOnTop;
    }
}

/// Boxes one pizza, lets the player pick the box up and returns the game time at which
/// the pick-up ended.
double PickUpOneBox(DeliveryScene& scene) {
    DropPizzas(scene, 1);
    scene.RunUntil([&] { return scene.Boxes() == 1; });
    scene.Run(1.0);
    StepIn(scene);
    // The player is still standing in the zone, so the flag falls because the pick-up is over and
    // not because of leaving. The bike tests count their seconds from this moment.
    scene.RunUntil([&] { return !scene.counter->isTriggered; });
    EXPECT_EQ(scene.Carried(), 1);
    return scene.world.GetTime().gameTime;
}

TEST(DeliveryHandler, APickUpCallsABikeOneSecondLaterAndTheCallAtFiveFindsItStillComing) {
    DeliveryScene scene;
    const double ended = PickUpOneBox(scene);
    scene.WalkTo(CounterAt + glm::vec3(0.0f, 0.0f, -3.0f));  // away from the bike lane
    ASSERT_EQ(scene.BikesInWorld(), 0);
    scene.RunUntil([&] { return scene.BikesInWorld() > 0; }, 6.0);
    EXPECT_NEAR(scene.world.GetTime().gameTime - ended, 1.0, 2 * Frame);
    // Passes the second call by a tenth of a second, while the first bike, called at 1 s, is still
    // riding in.
    scene.RunUntil([&] { return scene.world.GetTime().gameTime - ended > 5.1; });
    EXPECT_EQ(scene.BikesInWorld(), 1) << "one bike at a time";
    // Called at 1 s and riding for 5 s, the bike is due at the stop point at 6 s.
    scene.RunUntil([&] { return scene.world.GetTime().gameTime - ended > 6.1; });
    ASSERT_TRUE(scene.WaitingBike());
    EXPECT_NEAR(glm::distance(scene.WaitingBike()->Position(), delivery_test::StopAt), 0.0f, 1e-4f) << "rode in in 5 s";
    EXPECT_EQ(scene.BikesInWorld(), 1);
}

TEST(DeliveryHandler, ABikeServedAndGoneBeforeTheCallAtFiveIsFollowedByANewOne) {
    DeliveryScene scene;
    const double ended = PickUpOneBox(scene);
    scene.WalkTo(SpawnAt);  // waits for the bike where it comes in
    scene.RunUntil([&] { return scene.Carried() == 0; }, 3.0);
    ASSERT_EQ(scene.Carried(), 0);
    // Looks just before the call at 5 s, so that the bike found at 5.1 s must come from that call.
    scene.RunUntil([&] { return scene.world.GetTime().gameTime - ended > 4.9; });
    EXPECT_FALSE(scene.WaitingBike()) << "the served bike has ridden off";
    scene.RunUntil([&] { return scene.world.GetTime().gameTime - ended > 5.1; });
    EXPECT_TRUE(scene.WaitingBike());
    // The served bike has left the spawn point but is still in the world, so it counts beside the
    // new one.
    EXPECT_EQ(scene.BikesInWorld(), 2);
}

TEST(DeliveryHandler, NothingToDropAndNoBoxesFreesTheCounterAtOnceAndCallsNoBike) {
    DeliveryScene scene;
    // Walks all the way to the centre instead of stopping on the flag, which is expected to fall
    // again at once.
    scene.WalkTo(CounterAt);
    EXPECT_FALSE(scene.counter->isTriggered);
    // Six seconds outlast both moments at which a pick-up would call a bike, 1 s and 5 s.
    scene.Run(6.0);
    EXPECT_EQ(scene.BikesInWorld(), 0);
}

TEST(DeliveryHandler, AWaitersPizzasAreDroppedSilentlyWhileThePlayersEntryIsIgnoredAndItsLeavingFreesTheCounter) {
    DeliveryScene scene;
    engine::Node* waiterBody = scene.world.CreateNode("Waiter");
    waiterBody->SetTag("waiter");
    waiterBody->SetPosition({0.0f, 0.0f, 6.0f});
    waiterBody->AddComponent<engine::CapsuleCollider>()->SetMovingBody(true);
    engine::Node* waiterStack = scene.world.CreateNode("Stack", waiterBody);
    waiterStack->SetLocalPosition({0.0f, 1.2f, 0.4f});
    auto* waiter = waiterBody->AddComponent<Waiter>();
    waiter->_pizzaHolder = waiterStack;
    scene.world.Step(Frame);
    // Four pizzas against the player's two, so the count on the counter tells whose were dropped.
    for (int i = 0; i < 4; ++i) waiter->GetPizza(scene.Item(false));
    scene.Offer(2);
    scene.Run(0.4);
    const int playsBefore = scene.Plays();
    const int stepsBefore = scene.ads->CounterInterstitial;

    // The hold point is at x = 2.5, so this puts the waiter at x = 3, on the edge of the zone. The
    // player later heads for x = 4.5, leaving room for both.
    waiterBody->SetPosition(scene.counter->WaiterHoldPoint->Position() + glm::vec3(0.5f, 0.0f, 0.0f));
    scene.Run(0.1);
    ASSERT_TRUE(scene.counter->isTriggered);
    scene.WalkTo(CounterAt + glm::vec3(0.5f, 0.0f, 0.0f));
    scene.RunUntil([&] { return scene.Pizzas() == 4; });
    // Extra time for a wrongly accepted player to start dropping, or for a late sound to show up.
    scene.Run(0.5);
    EXPECT_EQ(scene.Carried(), 2) << "the player's entry was ignored";
    EXPECT_EQ(scene.Plays() - playsBefore, 0);
    EXPECT_EQ(scene.ads->CounterInterstitial - stepsBefore, 0);

    waiterBody->SetPosition({0.0f, 0.0f, 6.0f});
    scene.Run(0.1);
    EXPECT_FALSE(scene.counter->isTriggered) << "any visitor leaving frees the counter";
    scene.Run(1.0);
    EXPECT_EQ(scene.Carried(), 2) << "the player, still inside, has to step out and in again";
}

}  // namespace

namespace {

TEST(DeliveryHandler, TheDeliveryTemplateBoxesAPizzaThatItsBikeTakesAndPaysFor) {
    const asset_templates::Library library({"pizza", "money", "pizza_box", "bike", "delivery"});
    player_test::PlayerScene scene({.playerAt = {-3.0f, 0.0f, -3.0f}});
    scene.prefabs->Pizza = library.Find("Pizza");
    scene.prefabs->Money = library.Find("Money");
    scene.prefabs->PizzaBox = library.Find("PizzaBox");
    scene.prefabs->Bike = library.Find("Bike");
    // The template references are filled in before the delivery area is created and play starts,
    // so its components can find them from their first frame.
    engine::Node* delivery = scene.world.Instantiate(*library.Find("Delivery"), {0.0f, 0.0f, 3.0f}, glm::quat(1, 0, 0, 0));
    scene.manager->OnGameStartEvent();
    scene.world.Step(Frame);
    auto* counter = delivery->GetComponent<DeliveryHandler>();
    auto* spawner = delivery->GetComponentInChildren<BikeSpawner>();
    ASSERT_TRUE(counter && spawner && spawner->moneyController);
    const engine::Node* notes = spawner->moneyController->PrefabParent.Get();
    const glm::vec3 front = delivery->TransformPoint({0.0f, 0.0f, -1.2f});

    scene.Offer(1);
    scene.Run(0.4);
    walking::WalkTo(scene, front, [&] { return counter->isTriggered; });
    walking::RunUntil(scene, [&] { return counter->BoxHolder->ChildCount() == 1; });
    scene.Run(1.0);
    const engine::Node* box = counter->BoxHolder->Child(0);
    ASSERT_EQ(box->ChildCount(), 3);
    EXPECT_TRUE(box->Child(2)->CompareTag("pizza")) << "the pizza is in its box";
    EXPECT_EQ(box->LocalScale(), glm::vec3(1.0f));

    // Steps two metres further out so that coming back is a new entry, since standing in the zone
    // does not start the pick-up.
    walking::WalkTo(scene, front + glm::vec3(0.0f, 0.0f, -2.0f));
    walking::WalkTo(scene, front, [&] { return counter->isTriggered; });
    walking::RunUntil(scene, [&] { return scene.player->IsHoldBox(); }, 1.0);
    ASSERT_TRUE(scene.player->IsHoldBox());
    walking::WalkTo(scene, spawner->StopPoint->Position());
    // The note is the sign that the bike took the box and paid; the limit leaves time for the bike
    // to be called and ride in.
    walking::RunUntil(scene, [&] { return notes->ChildCount() == 1; }, 10.0);
    EXPECT_EQ(notes->ChildCount(), 1);
    EXPECT_EQ(scene.player->HolderPizza(), 0);
}

}  // namespace
