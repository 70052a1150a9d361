/*
 * Follows single customers through their states while the scene is stepped by hand. A customer
 * walks from the spawner to the waiting area (LinePoint), then either takes a free chair at once
 * or stays Waiting until SendNextCustomer picks it. It becomes the chair's child as soon as it
 * sets off (Walk), sits and eats (Eat), returns to the spawner's node and leaves by way of
 * ExitPoint (Exit). The chair's child is thus both the reservation and the guest, and much of what
 * is checked here depends on that parent changing in the right frame.
 */
#include "game/dining/Customer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "CustomerScene.h"
#include "engine/core/Random.h"

namespace {

using dining_test::CustomerScene;
using dining_test::Frame;

// The waiting area of a scene whose customers arrive where they appear: a box a tenth of a
// metre wide around the spawner.
const dining_test::SceneOptions ArriveAtOnce{.lineAt = {0.0f, 0.0f, 0.0f}, .lineSize = {0.1f, 1.0f, 0.1f}};

// The first tick comes at 1 s, so two seconds are enough; null means that nobody came. The
// customer is handed over in the frame it is listed, before its own first activation, so callers
// step once more before they expect it to act.
Customer* FirstCustomer(CustomerScene& scene) {
    if (!scene.RunUntil([&] { return !scene.Listed().empty(); }, 2.0)) return nullptr;
    return scene.Listed().front();
}

// The customer seated at a one-chair table, once it sits waiting for its meal; null if none
// sat down within ten seconds.
Customer* SeatedAtOneChair(CustomerScene& scene, TableController& table) {
    // Neither condition is enough alone: a customer still walking already hangs under the chair,
    // and one that has finished eating keeps the state Eat on its way to ExitPoint.
    engine::Node* chair = table.chairs[0].Get();
    if (!scene.RunUntil([&] { return chair->ChildCount() == 1 && scene.CountInState(CUSTOMER_STATE::Eat) == 1; },
                        10.0))
        return nullptr;
    return chair->Child(0)->GetComponent<Customer>();
}

TEST(Customer, WalksToTheWaitingAreaSitsEatsItsMealAndLeavesPastBothExits) {
    // The seed settles the size of the meal and whether the bubble shows, which the checks on the
    // bubble text rely on.
    engine::Random::Seed(8);
    CustomerScene scene;
    TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 1);
    engine::Node* chair = table->chairs[0].Get();
    // Counted before the first customer exists, so later checks measure only what customers add to
    // the dialog's listeners.
    const int listeners = scene.dialog->OnUpdateVars.ListenerCount();

    Customer* customer = FirstCustomer(scene);
    ASSERT_NE(customer, nullptr);
    // The handle turns empty when the customer is destroyed at the end, where the raw pointer
    // could no longer be used to find that out.
    const engine::Handle<Customer> alive = customer;
    engine::Node* node = customer->GetNode();
    EXPECT_EQ(node->Parent(), scene.spawner->GetNode());
    scene.Step();  // its first activation: the walk to the waiting area begins
    EXPECT_EQ(customer->Customer_State, CUSTOMER_STATE::LinePoint);
    EXPECT_EQ(customer->Animation_State, ANIMATION_STATE::WALK);
    EXPECT_EQ(customer->animator->GetInteger("state"), 1);
    EXPECT_FALSE(customer->bubble->ActiveSelf());
    EXPECT_EQ(scene.dialog->OnUpdateVars.ListenerCount(), listeners + 1);  // the only customer yet
    bool tinted = false;
    // The colour is drawn at random, so a match with any entry of the palette will do.
    for (const glm::vec4& colour : customer->colors) tinted |= customer->meshRenderer->Colour() == colour;
    EXPECT_TRUE(tinted) << "the body wears one of the palette's colours";

    // In the waiting area it finds the chair free and walks to it, holding it on the way.
    glm::vec3 waitedAt{0.0f};
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            // Overwritten in each frame spent in LinePoint, so what remains is the position just
            // before the customer set off for the chair.
            if (customer->Customer_State == CUSTOMER_STATE::LinePoint) waitedAt = node->Position();
            return customer->Customer_State == CUSTOMER_STATE::Walk;
        },
        5.0));
    const engine::Bounds area = scene.line->GetComponent<engine::BoxCollider>()->WorldBounds();
    // The area's own height is put in for y, because the customer never takes that height on and
    // would otherwise fall outside the box. The box is widened by 0.1 m since a walk ends that far
    // from its target.
    EXPECT_TRUE(area.Expanded(0.1f).Contains({waitedAt.x, area.Center().y, waitedAt.z}));
    EXPECT_EQ(waitedAt.y, 0.0f) << "it keeps its own height, not the area's";
    EXPECT_EQ(node->Parent(), chair);

    ASSERT_TRUE(scene.RunUntil([&] { return customer->Customer_State == CUSTOMER_STATE::Eat; }, 5.0));
    EXPECT_EQ(customer->Animation_State, ANIMATION_STATE::SIT);
    EXPECT_EQ(customer->animator->GetInteger("state"), 2);
    EXPECT_LE(glm::distance(node->Position(), chair->Position()), 0.1f);
    EXPECT_EQ(customer->tableController.Get(), table);
    scene.Run(0.5);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(node->Rotation(), chair->Rotation())), 1.0f, 1e-5f) << "seated facing as its chair";

    // Seated at an empty table it waits as long as it takes, and takes nothing while pizzas
    // are being put down.
    scene.Run(4.0);
    // While isServedPizza is set the pizzas on the table are out of bounds: two seconds pass with
    // twelve there and none is taken. Twelve also exceed the largest meal of nine, so the table
    // cannot run empty during the meal.
    table->isServedPizza = true;
    scene.Serve(*table, 12);
    scene.Run(2.0);
    EXPECT_EQ(scene.Taken(), 0);
    table->isServedPizza = false;

    std::vector<std::string> bubbles;
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            // One entry for each frame in which the bubble shows. The loop ends when the customer
            // leaves the chair, so the last entry is the final text of the meal.
            if (customer->bubble->ActiveSelf()) bubbles.push_back(customer->DialogText->text);
            return node->Parent() != chair;
        },
        30.0));
    const int eaten = scene.Taken();
    EXPECT_GE(eaten, 3);
    EXPECT_LE(eaten, 9);
    EXPECT_EQ(CustomerScene::Paid(*table), eaten) << "one note per pizza";
    EXPECT_EQ(node->Parent(), scene.spawner->GetNode()) << "done eating, it is the spawner's again";
    EXPECT_EQ(customer->Customer_State, CUSTOMER_STATE::Eat) << "still Eat on the way to ExitPoint";
    EXPECT_FALSE(customer->bubble->ActiveSelf());
    ASSERT_FALSE(bubbles.empty()) << "seed 8 shows the bubble during the meal";
    const std::regex count("([1-9]) Pizza");
    std::smatch shown;
    ASSERT_TRUE(std::regex_match(bubbles.back(), shown, count)) << bubbles.back();
    // The number last shown can be lower than the count taken over the whole meal, but not higher.
    EXPECT_LE(std::stoi(shown[1]), eaten);

    ASSERT_TRUE(scene.RunUntil([&] { return customer->Customer_State == CUSTOMER_STATE::Exit; }, 10.0));
    // A walk ends within 0.1 m, and the state is seen after the frame is over, so one more frame
    // of walking at 3 m/s is allowed.
    EXPECT_LE(glm::distance(node->Position(), scene.exitPoint->Position()), 0.1f + 3.0f * static_cast<float>(Frame));
    const std::vector<Customer*> listed = scene.Listed();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), customer), listed.end()) << "it leaves the list at ExitPoint";
    EXPECT_EQ(customer->Animation_State, ANIMATION_STATE::WALK);

    glm::vec3 last{0.0f};
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            // The position is read only while the handle still resolves; what is left is the last
            // place the customer was seen before it was destroyed.
            if (const Customer* walking = alive.Get()) last = walking->GetNode()->Position();
            return !alive;
        },
        10.0));
    EXPECT_LE(glm::distance(last, scene.exit->Position()), 0.1f);
    // The spawner kept ticking during the meal and customers who came later listen too, so the
    // count is compared with the customers alive now rather than with the number at the start.
    EXPECT_EQ(scene.dialog->OnUpdateVars.ListenerCount(),
              listeners + static_cast<int>(scene.world.FindObjectsOfType<Customer>().size()))
        << "its listener went with it; those of the customers after it remain";
    scene.dialog->SetPanel();  // the surviving dialog refreshes without it
}

TEST(Customer, WalksStraightAtItsSpeedTurningItsBackToTheWay) {
    // The area lies 3 m up to show that height is left out of the walk. It is 0.01 m wide, so the
    // target is at most 0.005 m off the x axis over 8 m, which is lost in the tolerance of a step.
    // The only chair is taken, so the walk ends in Waiting.
    CustomerScene scene({.lineAt = {8.0f, 3.0f, 0.0f}, .lineSize = {0.01f, 1.0f, 0.01f}});
    scene.AddTable({0.0f, 0.0f, -10.0f}, 1, 1);
    Customer* customer = FirstCustomer(scene);
    ASSERT_NE(customer, nullptr);
    engine::Node* node = customer->GetNode();
    // The first activation starts the walk; measuring begins after it so that each of the 90
    // frames is a full step.
    scene.Step();
    const float step = customer->Speed * static_cast<float>(Frame);
    for (int frame = 0; frame < 90; ++frame) {
        const glm::vec3 before = node->Position();
        scene.Step();
        const glm::vec3 moved = node->Position() - before;
        EXPECT_NEAR(moved.x, step, 1e-4f) << frame;
        EXPECT_NEAR(moved.z, 0.0f, 1e-4f) << frame;
        EXPECT_EQ(moved.y, 0.0f) << frame;
    }
    EXPECT_LT(glm::dot(node->Forward(), glm::vec3(1.0f, 0.0f, 0.0f)), -0.99f)
        << "the node's forward axis turns against the walk; the model faces backward";
    ASSERT_TRUE(scene.RunUntil([&] { return customer->Customer_State == CUSTOMER_STATE::Waiting; }, 3.0));
    EXPECT_LE(glm::distance(node->Position(), glm::vec3(8.0f, 0.0f, 0.0f)), 0.1f);
}

// Once the turn of a long walk settles, a step does not work it out again; a turn of the
// parent or a rotation set from outside must still be turned back from.
TEST(Customer, AWalkTurnsBackToItsWayAfterItsParentOrItsOwnRotationIsTurnedOnceTheTurnSettled) {
    // The first case leaves the local rotation as it was and changes only the world one, so a walk
    // that watched its local rotation alone would miss it. The second changes the local rotation
    // itself.
    const struct {
        const char* name;
        bool turnParent;
    } cases[] = {{"the parent turned", true}, {"its own rotation set", false}};
    for (const auto& turned : cases) {
        SCOPED_TRACE(turned.name);
        // Sixty metres take about twenty seconds at 3 m/s, long enough for the turn to settle
        // while the customer is still in LinePoint.
        CustomerScene scene({.lineAt = {60.0f, 0.0f, 0.0f}, .lineSize = {0.01f, 1.0f, 0.01f}});
        scene.AddTable({0.0f, 0.0f, -10.0f}, 1, 1);
        Customer* customer = FirstCustomer(scene);
        ASSERT_NE(customer, nullptr);
        engine::Node* node = customer->GetNode();
        for (int frame = 0; frame < 400; ++frame) scene.Step();
        const glm::quat local = node->LocalRotation();
        scene.Step();
        // Settled means that a step leaves the local rotation exactly the same, not merely close;
        // that is the state the disturbance has to break.
        ASSERT_EQ(node->LocalRotation(), local) << "the turn has not settled; walk longer";
        ASSERT_EQ(customer->Customer_State, CUSTOMER_STATE::LinePoint) << "still walking";
        const glm::quat way = node->Rotation();

        if (turned.turnParent) {
            node->Parent()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        } else {
            node->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        scene.Step();
        // The dot product of two rotations is the cosine of half the angle between them: 0.99 is
        // about 16 degrees apart, 0.9999 under 2. A turn of 90 degrees gives about 0.71, so one
        // step must not have closed the gap yet.
        EXPECT_LT(std::abs(glm::dot(node->Rotation(), way)), 0.99f) << "the turn has not yet been undone";
        for (int frame = 0; frame < 300; ++frame) scene.Step();
        EXPECT_GT(std::abs(glm::dot(node->Rotation(), way)), 0.9999f) << "it turned back to its way";
    }
}

TEST(Customer, AWalkEndingWithinATenthNeverWalksAndWithoutAFreeChairItWaitsToBeSent) {
    CustomerScene scene(ArriveAtOnce);
    TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 1, 1);
    Customer* customer = FirstCustomer(scene);
    ASSERT_NE(customer, nullptr);
    const glm::vec3 start = customer->GetNode()->Position();
    // The target is already within 0.1 m, so the customer has to pass from LinePoint to Waiting
    // without one frame of the walking animation or any movement.
    for (int frame = 0; frame < 30; ++frame) {
        scene.Step();
        EXPECT_EQ(customer->Animation_State, ANIMATION_STATE::IDLE) << frame;
        EXPECT_EQ(customer->animator->GetInteger("state"), 0) << frame;
    }
    EXPECT_EQ(customer->GetNode()->Position(), start);
    EXPECT_EQ(customer->Customer_State, CUSTOMER_STATE::Waiting);

    engine::Node* chair = table->chairs[0].Get();
    scene.FreeChair(*chair);
    scene.spawner->SendNextCustomer();
    // No step lies between the call and the checks: state, parent and animation all change inside
    // SendNextCustomer.
    EXPECT_EQ(customer->Customer_State, CUSTOMER_STATE::Walk) << "the spawner counted it among the waiting";
    EXPECT_EQ(customer->GetNode()->Parent(), chair);
    EXPECT_EQ(customer->Animation_State, ANIMATION_STATE::WALK);
}

TEST(Customer, ATableGrowingOutOfTheFloorSeatsNobodyWhileCollapsedAndItsGuestsKeepTheirOwnSize) {
    CustomerScene scene(ArriveAtOnce);
    scene.AddTable({6.0f, 0.0f, 6.0f}, 1, 1);
    Customer* customer = FirstCustomer(scene);
    ASSERT_NE(customer, nullptr);
    scene.Step();
    ASSERT_EQ(customer->Customer_State, CUSTOMER_STATE::Waiting);

    // Bought a moment ago: the new table stands at scale 0 and is about to grow.
    TableController* bought = scene.AddTable({0.0f, 0.0f, 3.0f}, 1);
    engine::Node* table = bought->GetNode();
    // At scale 0 no local scale could give a child its own size back, so such a table must not be
    // offered as a seat.
    table->SetLocalScale(glm::vec3(0.0f));
    scene.spawner->SendNextCustomer();
    EXPECT_EQ(customer->Customer_State, CUSTOMER_STATE::Waiting) << "no seat at a table of no size";

    // Sent while it grows, and seated while it overshoots and settles.
    for (const float scale : {0.5f, 0.8f, 1.05f, 0.97f, 1.0f}) {
        table->SetLocalScale(glm::vec3(scale));
        // True in the first pass alone: at 0.5 the chair is accepted and the customer leaves
        // Waiting for good.
        if (customer->Customer_State == CUSTOMER_STATE::Waiting) scene.spawner->SendNextCustomer();
        for (int frame = 0; frame < 40; ++frame) {
            scene.Step();
            const glm::vec3 size = customer->GetNode()->LossyScale();
            ASSERT_NEAR(size.x, 1.0f, 1e-4f) << "table at " << scale;
            ASSERT_NEAR(size.y, 1.0f, 1e-4f) << "table at " << scale;
        }
    }
    EXPECT_EQ(customer->GetNode()->Parent(), bought->chairs[0].Get());
    EXPECT_EQ(customer->Customer_State, CUSTOMER_STATE::Eat);
}

TEST(Customer, CustomersSentInTheSameFrameNeverShareAChair) {
    for (int freeChairs : {1, 2}) {
        CustomerScene scene(ArriveAtOnce);
        TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 2, 2);
        scene.RunUntil(5.0);  // the ticks at 1 s and 4 s
        ASSERT_EQ(scene.CountInState(CUSTOMER_STATE::Waiting), 2);
        for (int i = 0; i < freeChairs; ++i) scene.FreeChair(*table->chairs[static_cast<std::size_t>(i)]);

        scene.spawner->SendNextCustomer();
        EXPECT_EQ(scene.CountInState(CUSTOMER_STATE::Walk), 1) << "one customer per call, however many chairs are free";
        // With one free chair the first customer already holds it, although it has not arrived, so
        // the second call sends nobody and one stays Waiting. With two, the second customer must
        // get the other chair.
        scene.spawner->SendNextCustomer();
        EXPECT_EQ(scene.CountInState(CUSTOMER_STATE::Walk), freeChairs);
        EXPECT_EQ(scene.CountInState(CUSTOMER_STATE::Waiting), 2 - freeChairs);
        for (int i = 0; i < freeChairs; ++i) {
            const engine::Node* chair = table->chairs[static_cast<std::size_t>(i)].Get();
            ASSERT_EQ(chair->ChildCount(), 1) << freeChairs << " free, chair " << i;
            EXPECT_NE(chair->Child(0)->GetComponent<Customer>(), nullptr);
        }
        // About 8.5 m at 3 m/s take under three seconds, so those sent are seated by now. A
        // customer from the tick at 7 s finds no chair and does not change the count.
        scene.Run(4.5);
        EXPECT_EQ(scene.CountInState(CUSTOMER_STATE::Eat), freeChairs);
    }
}

TEST(Customer, AFinishedCustomerFreesItsChairForTheNextInTheSameFrame) {
    engine::Random::Seed(3);
    // Level 9 brings the eating time to 1.8 - 9 * 0.2 = 0 s, so the meal is over soon after the
    // pizzas arrive.
    CustomerScene scene({.stored = {{"PEatSpeed1", 9}}});
    TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 1);
    engine::Node* chair = table->chairs[0].Get();
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            return scene.CountInState(CUSTOMER_STATE::Eat) == 1 && scene.CountInState(CUSTOMER_STATE::Waiting) == 1;
        },
        10.0));
    Customer* eating = chair->Child(0)->GetComponent<Customer>();
    Customer* waiting = nullptr;
    for (Customer* customer : scene.Listed()) {
        if (customer->Customer_State == CUSTOMER_STATE::Waiting) waiting = customer;
    }
    ASSERT_NE(waiting, nullptr);

    scene.Serve(*table, 12);
    // Stops in the very frame in which the chair is released. The waiting customer must already
    // hold it then, which means that the finished one sends the next as part of leaving.
    ASSERT_TRUE(scene.RunUntil([&] { return eating->GetNode()->Parent() != chair; }, 2.0));
    EXPECT_EQ(waiting->GetNode()->Parent(), chair) << "sent to the chair freed a moment before";
    EXPECT_EQ(waiting->Customer_State, CUSTOMER_STATE::Walk);
}

// A seated customer's wait for a pizza listens to its table, which must tell it when it goes.
TEST(Customer, ASeatedCustomerWaitingForAPizzaGivesUpTheMealWhenItsTableGoes) {
    engine::Random::Seed(8);
    CustomerScene scene;
    TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 1);
    Customer* customer = SeatedAtOneChair(scene, *table);
    ASSERT_NE(customer, nullptr);
    // Gives the meal time to reach its wait for a pizza; nothing has been served, so it cannot get
    // past it.
    for (int frame = 0; frame < 30; ++frame) scene.Step();
    ASSERT_GT(customer->PizzasWanted(), 0) << "waiting at an empty table";

    // Destroys the controller and not its node, so chair and customer live on and the pointer
    // stays usable. Destroying the node would take the seated customer along.
    scene.world.DestroyImmediate(table);
    // One frame for the wait for a pizza to see it, one for the wait for the serving to end.
    scene.Step();
    scene.Step();
    EXPECT_EQ(customer->PizzasWanted(), 0) << "the meal is over without its table";
}

TEST(Customer, EachPizzaTakesTheTimeOfTheEatSpeedLevel) {
    struct Case { int level; float seconds; };
    // The time is 1.8 - 0.2 * level: level 4 gives 1.0 and level 9 gives 0. Level 12 gives -0.6,
    // which shows that the value is not held at zero.
    for (auto [level, seconds] : std::initializer_list<Case>{{0, 1.8f}, {1, 1.6f}, {4, 1.0f}, {9, 0.0f}, {12, -0.6f}}) {
        CustomerScene scene({.stored = {{"PEatSpeed1", level}}});
        scene.AddTable({6.0f, 0.0f, 6.0f}, 1);
        Customer* customer = FirstCustomer(scene);
        ASSERT_NE(customer, nullptr);
        // The stored level is read at the customer's first activation, so one step is needed
        // before the field can be checked.
        scene.Step();
        EXPECT_NEAR(customer->PizzaEatSpeed, seconds, 1e-5f) << "level " << level;
    }
}

TEST(Customer, AnEatSpeedUpgradeDuringTheMealCountsFromTheNextPizzaAndLevelNineWaitsNoTime) {
    engine::Random::Seed(5);
    CustomerScene scene;
    TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 1);
    Customer* customer = SeatedAtOneChair(scene, *table);
    ASSERT_NE(customer, nullptr);
    const engine::Node* chair = table->chairs[0].Get();
    scene.Serve(*table, 12);
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Taken() == 1; }, 1.0));
    const double first = scene.Now();

    // Level 8 is set first so that a single click reaches 9. The click also refreshes the panel,
    // and that is how the seated customer learns its new time in the middle of a meal.
    scene.dialog->SetEatSpeed(8);
    scene.dialog->OnClickPriceBTN();  // one step up to level 9, and the panel's refresh
    EXPECT_NEAR(customer->PizzaEatSpeed, 0.0f, 1e-5f);
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Taken() == 2; }, 3.0));
    // The first pizza was begun at 1.8 s and must still take that long; the upper limit leaves
    // four frames for taking the second one.
    EXPECT_GE(scene.Now() - first, 1.8 - 1e-6) << "the wait under way keeps the time it started with";
    EXPECT_LE(scene.Now() - first, 1.8 + 4 * Frame);

    // From here each pizza costs a few frames of waiting for the table, and no time eating.
    const double second = scene.Now();
    ASSERT_TRUE(scene.RunUntil([&] { return customer->GetNode()->Parent() != chair; }, 1.0));
    // The first two pizzas are already counted, so the limit is three frames for each later one
    // and three more to get up.
    const int rest = scene.Taken() - 2;
    EXPECT_LE(scene.Now() - second, (3 * rest + 3) * Frame) << rest << " more pizzas";
}

}  // namespace
