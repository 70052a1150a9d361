/*
 * Steps a small simulated restaurant frame by frame and checks when the spawner's list of
 * customers grows, what holds a tick back, who is sent to a chair and how entries leave the list.
 * CustomerScene owns the world, the spawner and the tables; a test adds tables, moves game time on
 * with Step or with RunUntil, which takes an absolute time, then reads Customers, Listed or
 * CountInState. Ticks fall at 1, 4, 7, 10 s and so on, and the expected counts are worked out from
 * that schedule, so a change to the first delay or the period shifts most of them.
 */
#include "game/dining/CustomerSpawner.h"

#include <cstddef>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "CustomerScene.h"
#include "engine/core/Random.h"
#include "engine/data/LoadError.h"
#include "engine/data/SceneAsset.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

namespace {

using dining_test::CustomerScene;
using dining_test::Frame;

// The box reaches 0.05 m to each side on x and z, so its farthest corner is about 0.07 m away on
// the floor, inside the 0.1 m at which a walk counts as ended. This keeps walking time out of the
// counts.
const dining_test::SceneOptions ArriveAtOnce{.lineAt = {0.0f, 0.0f, 0.0f}, .lineSize = {0.1f, 1.0f, 0.1f}};

/// Game times after the spawner's first activation at which its list grew, up to `until`.
std::vector<double> Arrivals(CustomerScene& scene, double until) {
    std::vector<double> arrivals;
    std::size_t listed = scene.spawner->Customers.size();
    // Frame times add up in floating point, so the sum can fall a hair short of `until`; the 1e-9
    // keeps that from costing one extra frame.
    while (scene.Now() < until - 1e-9) {
        scene.Step();
        // Net growth is what counts: a frame that drops one entry and adds another leaves the size
        // unchanged and is not recorded.
        if (scene.spawner->Customers.size() > listed) arrivals.push_back(scene.Now());
        listed = scene.spawner->Customers.size();
    }
    return arrivals;
}

// A table without chairs satisfies the spawner but seats nobody. Up to 11 s the ticks are 1, 4, 7
// and 10, and half a frame of tolerance ties each arrival to the frame nearest its due time.
TEST(CustomerSpawner, TicksOneSecondAfterItStartsThenEveryThreeSeconds) {
    CustomerScene scene(ArriveAtOnce);
    scene.AddTable({6.0f, 0.0f, 6.0f}, 0);
    const std::vector<double> arrivals = Arrivals(scene, 11.0);
    ASSERT_EQ(arrivals.size(), 4u);
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        EXPECT_NEAR(arrivals[i], 1.0 + 3.0 * static_cast<double>(i), Frame / 2) << i;
    }
    for (const Customer* customer : scene.Listed()) {
        EXPECT_EQ(customer->GetNode()->Parent(), scene.spawner->GetNode());
    }
}

TEST(CustomerSpawner, NoCustomerComesBeforePlayStartsOrWithoutATableThenTheNextTickBringsOne) {
    // The first pass has a table but play has not started; the second has play running but no
    // table. Either lack alone must keep the list empty.
    for (bool started : {false, true}) {
        CustomerScene scene({.started = started});
        if (!started) scene.AddTable({6.0f, 0.0f, 6.0f}, 1);
        EXPECT_TRUE(Arrivals(scene, 10.5).empty()) << "started " << started;
        // The lacking condition is supplied at 10.5 s. The ticks at 1, 4, 7 and 10 s passed
        // without a customer but the schedule ran on, so the arrival is due at 13 s rather than
        // straight away.
        if (started) {
            scene.AddTable({6.0f, 0.0f, 6.0f}, 1);
        } else {
            scene.manager->OnGameStartEvent();
        }
        const std::vector<double> arrivals = Arrivals(scene, 14.0);
        ASSERT_EQ(arrivals.size(), 1u) << "started " << started;
        EXPECT_NEAR(arrivals[0], 13.0, Frame / 2);
    }
}

TEST(CustomerSpawner, FiveWaitingCustomersStopTheTicksUntilOneIsSent) {
    CustomerScene scene(ArriveAtOnce);
    TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 1, 1);
    scene.RunUntil(14.0);  // ticks at 1, 4, 7, 10 and 13 s
    ASSERT_EQ(scene.CountInState(CUSTOMER_STATE::Waiting), 5);
    EXPECT_TRUE(Arrivals(scene, 21.0).empty()) << "the ticks at 16 s and 19 s create nothing";

    scene.FreeChair(*table->chairs[0].Get());
    // The send takes effect inside the call, with no step between: one of the five turns to Walk
    // and four still wait. At 22 s the list then holds those four, the one sent and the new
    // arrival, six in all.
    scene.spawner->SendNextCustomer();
    EXPECT_EQ(scene.CountInState(CUSTOMER_STATE::Waiting), 4);
    const std::vector<double> arrivals = Arrivals(scene, 23.0);
    ASSERT_EQ(arrivals.size(), 1u) << "four waiting no longer stop a tick";
    EXPECT_NEAR(arrivals[0], 22.0, Frame / 2);
    EXPECT_EQ(scene.Listed().size(), 6u);
}

TEST(CustomerSpawner, CustomersOnTheirWayDoNotCountSoTheCrowdCanGrowPastFive) {
    // Fifteen metres at 3 m/s: each customer waits from five seconds after its tick.
    CustomerScene scene({.lineAt = {0.0f, 0.0f, 15.0f}, .lineSize = {0.1f, 1.0f, 0.1f}});
    scene.AddTable({6.0f, 0.0f, -6.0f}, 0);
    // The customers of 1, 4, 7 and 10 s wait from 6, 9, 12 and 15 s, while those of 13 and 16 s
    // are still walking. The fifth starts waiting at 18 s, just before the tick at 19 s, which is
    // the first to be held back.
    scene.RunUntil(16.5);
    EXPECT_EQ(scene.CountInState(CUSTOMER_STATE::Waiting), 4);
    EXPECT_EQ(scene.Listed().size(), 6u) << "the tick at 16 s saw four waiting and one on its way";
    scene.RunUntil(23.0);
    EXPECT_EQ(scene.CountInState(CUSTOMER_STATE::Waiting), 6);
    EXPECT_EQ(scene.Listed().size(), 6u) << "the ticks at 19 s and 22 s saw five and six waiting";
}

TEST(CustomerSpawner, TheNextCustomerIsDrawnAtRandomAmongTheWaiting) {
    std::set<std::size_t> picked;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // Seeding before the scene is built puts all its draws on a fixed sequence, so the twelve
        // picks are the same on each run.
        engine::Random::Seed(seed);
        CustomerScene scene(ArriveAtOnce);
        TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 1, 1);
        scene.RunUntil(8.0);  // three customers waiting
        const std::vector<Customer*> listed = scene.Listed();
        ASSERT_EQ(listed.size(), 3u);
        scene.FreeChair(*table->chairs[0].Get());
        scene.spawner->SendNextCustomer();
        // The index stands for the order of arrival. Picks gathered over the seeds must cover
        // first, second and third; a spawner that sent the longest waiting would give {0} alone.
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (listed[i]->Customer_State == CUSTOMER_STATE::Walk) picked.insert(i);
        }
    }
    EXPECT_EQ(picked, (std::set<std::size_t>{0, 1, 2})) << "not by arrival order";
}

TEST(CustomerSpawner, SendingWithNobodyWaitingOrRemovingACustomerNotListedChangesNothing) {
    CustomerScene scene(ArriveAtOnce);
    TableController* table = scene.AddTable({6.0f, 0.0f, 6.0f}, 1);
    scene.spawner->SendNextCustomer();
    EXPECT_EQ(table->chairs[0]->ChildCount(), 0);
    EXPECT_TRUE(scene.Listed().empty());
    scene.RunUntil(4.5);  // the first customer took the chair, the second is on its way

    const std::vector<Customer*> listed = scene.Listed();
    ASSERT_EQ(listed.size(), 2u);
    scene.spawner->RemoveCustomer(listed[0]);
    const std::vector<Customer*> rest{listed[1]};
    EXPECT_EQ(scene.Listed(), rest);
    // The same customer a second time, then null: neither is in the list, and the remaining entry
    // must survive both calls.
    scene.spawner->RemoveCustomer(listed[0]);
    scene.spawner->RemoveCustomer(nullptr);
    EXPECT_EQ(scene.Listed(), rest);
}

TEST(CustomerSpawner, ACustomerGoneWithItsTableLeavesTheListAtTheNextTick) {
    CustomerScene scene(ArriveAtOnce);
    TableController* table = scene.AddTable({1.5f, 0.0f, 0.0f}, 1);
    // The chairless table stays behind when the other is destroyed. Without it the spawner would
    // have no table left, and the tick at 4 s would bring nobody.
    scene.AddTable({-6.0f, 0.0f, 6.0f}, 0);
    scene.RunUntil(3.5);  // the first customer sits half a metre away and waits for pizzas
    ASSERT_EQ(scene.CountInState(CUSTOMER_STATE::Eat), 1);
    scene.world.DestroyImmediate(table->GetNode());
    EXPECT_EQ(scene.CountInState(CUSTOMER_STATE::Eat), 0);
    // The seated customer was a child of the chair and went with the table's node, but its entry
    // stays in the list until a tick clears it. The size is 1 before and after the tick at 4 s for
    // different reasons: first the dead entry, then the new customer.
    EXPECT_EQ(scene.spawner->Customers.size(), 1u);
    scene.RunUntil(4.5);
    EXPECT_EQ(scene.spawner->Customers.size(), 1u) << "only the customer made at 4 s";
    EXPECT_EQ(scene.Listed().size(), 1u);
}

TEST(CustomerSpawner, RandomPointInBoundsDrawsXThenYThenZWithBothEndsIncluded) {
    const engine::Bounds box{{-1.0f, 2.0f, 5.0f}, {1.0f, 3.0f, 9.0f}};
    // Separate statements fix the order of the three draws; as arguments of one call they could be
    // evaluated in another order. After seeding again, the function must consume the same numbers
    // in the same order, hence the exact comparison.
    engine::Random::Seed(42);
    const float x = engine::Random::Range(box.min.x, box.max.x);
    const float y = engine::Random::Range(box.min.y, box.max.y);
    const float z = engine::Random::Range(box.min.z, box.max.z);
    engine::Random::Seed(42);
    EXPECT_EQ(CustomerSpawner::RandomPointInBounds(box), glm::vec3(x, y, z));

    // A box of no size has equal ends on each axis, so the draw must return that very point.
    const engine::Bounds point{{4.0f, 0.5f, -2.0f}, {4.0f, 0.5f, -2.0f}};
    EXPECT_EQ(CustomerSpawner::RandomPointInBounds(point), point.min);
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(box.Contains(CustomerSpawner::RandomPointInBounds(box)));
}

/// A camera rig following a player node, its camera at a field of view of 50 degrees.
CameraFollower* AddCameraRig(CustomerScene& scene) {
    engine::Node* player = scene.world.CreateNode("Player");
    engine::Node* rig = scene.world.CreateNode("CameraRig");
    rig->SetPosition({0.0f, 10.0f, -8.0f});
    rig->SetTag(engine::Camera::MainCameraTag);
    // Fifty degrees is the resting value that later checks compare with to tell whether the
    // overview has moved the camera.
    rig->AddComponent<engine::Camera>()->SetFieldOfView(50.0f);
    auto* follower = rig->AddComponent<CameraFollower>();
    follower->Player = player;
    return follower;
}

// The tick at 4 s stores the flag, and the camera moves about three seconds later. With the flag
// stored beforehand, the same tick must leave the camera following the player.
TEST(CustomerSpawner, AsksForTheCameraOverviewOncePerInstallation) {
    struct Case { bool storedBefore; bool overview; };
    for (auto [storedBefore, overview] : std::initializer_list<Case>{{false, true}, {true, false}}) {
        dining_test::SceneOptions options;
        if (storedBefore) options.stored = {{"isFocusToCustomer", 1}};
        CustomerScene scene(options);
        scene.AddTable({6.0f, 0.0f, 6.0f}, 0);
        CameraFollower* rig = AddCameraRig(scene);
        engine::Camera* camera = rig->GetComponent<engine::Camera>();

        scene.RunUntil(3.9);
        EXPECT_EQ(scene.game.prefs->HasKey("isFocusToCustomer"), storedBefore);
        scene.RunUntil(4.1);  // the tick at 4 s finds one customer listed
        EXPECT_EQ(scene.game.prefs->GetInt("isFocusToCustomer", 0), 1);
        // The last frame before 7 s: the flag has been set for nearly three seconds, yet the
        // camera has not begun to move.
        scene.RunUntil(7.0 - Frame);
        EXPECT_EQ(camera->FieldOfView(), 50.0f);
        scene.RunUntil(8.0);
        EXPECT_EQ(camera->FieldOfView(), overview ? 90.0f : 50.0f) << "stored before: " << storedBefore;
        EXPECT_EQ(rig->isFollow, !overview);

        // Once more a single customer listed at a tick: the stored flag keeps the camera put.
        scene.RunUntil(15.0);
        const std::vector<Customer*> listed = scene.Listed();
        // Keeping just the first entry makes the tick at 16 s see one customer again, the
        // condition that set off the overview at 4 s.
        for (std::size_t i = 1; i < listed.size(); ++i) scene.spawner->RemoveCustomer(listed[i]);
        ASSERT_EQ(scene.spawner->Customers.size(), 1u);
        scene.RunUntil(22.0);
        EXPECT_EQ(camera->FieldOfView(), 50.0f);
        EXPECT_TRUE(rig->isFollow);
    }
}

TEST(CustomerSpawner, SceneFilesSetTheFieldsOfTheSpawnerAndOfItsCustomers) {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    // Node references are paths that start at the root's own name. A colour may be a hex string,
    // which gets alpha 1, or an array of four numbers taken as they stand.
    const auto result = engine::SceneAsset::Parse(R"({"type": "scene", "nodes": [
      {"name": "Spawner", "components": [{"type": "CustomerSpwner",
         "fields": {"LinePoint": "Spawner/Line", "ExitPoint": "Spawner/Out", "Exit": "Spawner/Gone"}}],
       "children": [
         {"name": "Line", "components": [{"type": "BoxCollider", "fields": {"size": [4, 1, 2]}}]},
         {"name": "Out"}, {"name": "Gone"},
         {"name": "Guest", "components": [{"type": "Animator"},
            {"type": "Customer", "fields": {"Speed": 2.5, "animator": "Spawner/Guest", "bubble": "Spawner/Guest/Bubble",
               "DialogText": "Spawner/Guest/Bubble/Text", "meshRenderer": "Spawner/Guest/Body",
               "colors": ["#FF0000", [0, 0, 1, 0.5]]}}],
          "children": [{"name": "Body", "components": [{"type": "Renderable"}]},
                       {"name": "Bubble", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]}]}]})",
                                                  "level.json", registry, nullptr);
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    testing_support::GameWorld game;
    // The world is not stepped after this, so the checks see the fields as loaded, before any
    // activation changes them.
    const engine::Node* root = result.scene->Instantiate(game.world)[0];
    const auto* spawner = root->GetComponent<CustomerSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->LinePoint->Name(), "Line");
    EXPECT_EQ(spawner->ExitPoint->Name(), "Out");
    EXPECT_EQ(spawner->Exit->Name(), "Gone");
    EXPECT_TRUE(spawner->Customers.empty());

    const auto* customer = root->FindChild("Guest")->GetComponent<Customer>();
    ASSERT_NE(customer, nullptr);
    EXPECT_FLOAT_EQ(customer->Speed, 2.5f);
    EXPECT_EQ(customer->animator.Get(), customer->GetComponent<engine::Animator>());
    EXPECT_EQ(customer->bubble->Name(), "Bubble");
    EXPECT_EQ(customer->DialogText->GetNode()->Name(), "Text");
    EXPECT_EQ(customer->meshRenderer->GetNode()->Name(), "Body");
    EXPECT_EQ(customer->colors, (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 0, 1, 0.5f}}));
    // The file names none of these three fields, so they show the starting values of a customer.
    EXPECT_EQ(customer->Customer_State, CUSTOMER_STATE::LinePoint);
    EXPECT_EQ(customer->Animation_State, ANIMATION_STATE::IDLE);
    EXPECT_FLOAT_EQ(customer->PizzaEatSpeed, 1.8f);
}

}  // namespace
