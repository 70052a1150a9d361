/*
 * Checks a delivery from the call for a bike to its removal. The carrier walks to the stop point
 * with a stack, the items pass to the bike's holder, the bike pays a note for each, then rides to
 * the end point and is destroyed with its load. The scene's clock is stepped by hand, so the tests
 * can also pin the pauses between these stages. A bike must have arrived before the carrier walks
 * up, which WaitingBike sees to.
 */
#include "game/delivery/Bike.h"

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "DeliveryScene.h"
#include "game/delivery/BikeSpawner.h"

namespace {

using delivery_test::DeliveryScene;
using delivery_test::Frame;
using delivery_test::StopAt;

// Three units from the stop point, far enough for the handover to end.
const glm::vec3 Beside = StopAt + glm::vec3(0.0f, 0.0f, -3.0f);

/// A bike called the way the counter calls one, waiting at the stop point.
Bike& WaitingBike(DeliveryScene& scene) {
    // Five seconds cover the ride in. The reference returned below is valid only while the bike
    // exists, so tests that run until it is gone keep a handle to its node, which then reads as
    // null.
    scene.spawner->LoadBike();
    scene.Run(5.0);
    return *scene.spawner->Bike.Get();
}

int Load(const Bike& bike) { return bike.PizzaHolder->ChildCount(); }

TEST(Bike, PaysOneNotePerBoxATenthApartRidesOffThreeSecondsLaterAndIsRemovedAtTheEndWithItsLoad) {
    DeliveryScene scene;
    Bike& bike = WaitingBike(scene);
    const engine::Handle<engine::Node> bikeNode = bike.GetNode();
    scene.Offer(5, true);
    scene.Run(0.4);
    std::vector<engine::Handle<engine::Node>> boxes;
    // Noted while still on the carrier's stack, so the end of the test can show that these same
    // boxes went with the bike.
    for (engine::Node* box : scene.stack->Children()) boxes.emplace_back(box);

    scene.WalkTo(StopAt);
    std::vector<double> paid;
    double clock = 0.0;
    while (paid.size() < 5 && clock < 5.0) {
        const int before = scene.Notes();
        scene.world.Step(Frame);
        clock += Frame;
        // Adds one time per frame in which the count grew. Two notes in one frame would give a
        // single entry, and the loop would run out its five seconds with fewer than five.
        if (scene.Notes() > before) paid.push_back(clock);
    }
    ASSERT_EQ(paid.size(), 5u);
    // Payments are seen only at frame ends, so a gap of 0.1 s can read as up to a frame more or
    // less; the half frame on top absorbs rounding.
    for (std::size_t i = 1; i < paid.size(); ++i) EXPECT_NEAR(paid[i] - paid[i - 1], 0.1, 1.5 * Frame) << i;
    EXPECT_EQ(scene.Carried(), 0);
    ASSERT_EQ(Load(bike), 5);
    // Gives the last boxes time to reach their places: box n rests 0.1 * n above the holder, the
    // fifth at 0.4. This half second is added back when the departure is timed.
    scene.Run(0.5);
    for (int n = 0; n < 5; ++n) {
        const engine::Node* box = bike.PizzaHolder->Child(n);
        EXPECT_NEAR(glm::distance(box->LocalPosition(), glm::vec3(0.0f, 0.1f * static_cast<float>(n), 0.0f)), 0.0f, 1e-5f);
        EXPECT_EQ(box->LocalRotation(), glm::quat(1, 0, 0, 0));
    }

    const double left = scene.RunUntil([&] { return bikeNode->Parent() == scene.spawner->EndPoint.Get(); });
    // The last note's 0.1 s, then 3 s.
    EXPECT_NEAR(0.5 + left, 3.1, 2 * Frame);
    EXPECT_FALSE(scene.WaitingBike()) << "the spawner is free as soon as the bike leaves";
    // Still there after 4.9 s and gone 0.2 s later, which puts the length of the ride at about
    // five seconds.
    scene.Run(4.9);
    ASSERT_TRUE(bikeNode.Get());
    scene.Run(0.2);
    EXPECT_FALSE(bikeNode.Get()) << "removed on arrival at the end point";
    for (const auto& box : boxes) EXPECT_FALSE(box.Get()) << "with its load";
    EXPECT_EQ(scene.Notes(), 5);
}

TEST(Bike, OnlyABoxOnTopStartsAHandoverWhichThenTakesThePizzasUnderItToo) {
    struct Case {
        const char* stack;  // bottom first: p a pizza, b a box
        int taken;
    };
    // In "bp" the box lies under a pizza and nothing moves, while in "ppb" the box on top opens
    // the handover and all three items go, for three notes.
    for (auto [stack, taken] : std::initializer_list<Case>{{"", 0}, {"pp", 0}, {"bp", 0}, {"ppb", 3}}) {
        DeliveryScene scene;
        Bike& bike = WaitingBike(scene);
        // Offered one at a time, so the last letter ends up on top.
        for (const char item : std::string(stack)) scene.Offer(1, item == 'b');
        const int carried = scene.Carried();
        scene.WalkTo(StopAt);
        // Long enough to hand over and pay for three items, yet short of the three-second wait
        // before leaving, so the bike reference is still valid.
        scene.Run(1.0);
        EXPECT_EQ(Load(bike), taken) << stack;
        EXPECT_EQ(scene.Carried(), carried - taken) << stack;
        EXPECT_EQ(scene.Notes(), taken) << stack;
    }
}

TEST(Bike, LeavingDuringTheHandoverEndsItAndTheBikePaysForWhatItHolds) {
    DeliveryScene scene;
    Bike& bike = WaitingBike(scene);
    const engine::Handle<engine::Node> bikeNode = bike.GetNode();
    scene.Offer(8, true);
    scene.WalkTo(StopAt);
    scene.RunUntil([&] { return Load(bike) >= 2; });
    scene.WalkTo(Beside);
    // Boxes may go on passing while the carrier walks away, so the final load is read here instead
    // of being taken as two.
    const int held = Load(bike);
    EXPECT_LT(held, 8);
    EXPECT_EQ(scene.Carried(), 8 - held);
    scene.Run(1.0);
    EXPECT_EQ(scene.Notes(), held);
    // With the second before it, this makes 3.5 s: past the wait that follows the last note, but
    // within the ride, so the node still exists.
    scene.Run(2.5);
    EXPECT_EQ(bikeNode->Parent(), scene.spawner->EndPoint.Get());
}

TEST(Bike, ASecondVisitPaysOnlyForTheItemsItHandsOver) {
    DeliveryScene scene;
    Bike& bike = WaitingBike(scene);
    const engine::Handle<engine::Node> bikeNode = bike.GetNode();
    scene.Offer(2, true);
    scene.WalkTo(StopAt);
    scene.RunUntil([&] { return scene.Carried() == 0; });
    scene.WalkTo(Beside);  // while the bike pays
    scene.Offer(3, true);
    scene.WalkTo(StopAt);
    scene.RunUntil([&] { return scene.Carried() == 0; });
    EXPECT_EQ(Load(bike), 5);
    scene.Run(1.0);
    EXPECT_EQ(scene.Notes(), 5) << "2 + 3, nothing paid twice";
    // Three seconds of waiting and about five of riding fit well within the 12 s limit. The notes
    // are counted again afterwards because the departure must not pay for the load a second time.
    scene.RunUntil([&] { return !bikeNode.Get(); }, 12.0);
    EXPECT_FALSE(bikeNode.Get());
    EXPECT_EQ(scene.Notes(), 5);
}

TEST(BikeSpawner, ASecondCallWhileABikeRidesInOrWaitsMakesNone) {
    DeliveryScene scene;
    scene.spawner->LoadBike();
    const engine::Handle<Bike> first = scene.spawner->Bike;
    ASSERT_TRUE(first.Get());
    // After 2 s the second call meets a bike on its way in; 4 s later the third meets one that
    // waits at the stop.
    scene.Run(2.0);
    scene.spawner->LoadBike();
    scene.Run(4.0);
    scene.spawner->LoadBike();
    EXPECT_EQ(scene.BikesInWorld(), 1);
    EXPECT_EQ(scene.spawner->Bike, first);
    EXPECT_NEAR(glm::distance(first->GetNode()->Position(), StopAt), 0.0f, 1e-4f);
}

}  // namespace
