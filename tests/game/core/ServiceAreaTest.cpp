/*
 * Checks that a ServiceArea on a node confines waiters, tables, customers and spawners to what
 * lies under that node. The tests build restaurants in a staff or customer scene, move nodes
 * between them with SetParent and then ask who serves, fetches or sits where. Membership follows
 * the node tree, so a changed parent, an inactive node or a destroyed one must show in the next
 * question. A waiter outside every area chooses from the whole scene.
 */
#include "game/core/ServiceArea.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../dining/CustomerScene.h"
#include "../staff/StaffScene.h"
#include "engine/physics/BoxCollider.h"
#include "game/dining/Customer.h"
#include "game/dining/CustomerSpawner.h"

namespace {

// The area is the node itself: whatever is later parented under it, directly or deeper, belongs to
// it.
engine::Node* Area(engine::World& world, const std::string& name) {
    engine::Node* node = world.CreateNode(name);
    node->AddComponent<ServiceArea>();
    return node;
}

TEST(ServiceArea, AWaiterFetchesFromAndServesOnlyItsOwnRestaurantAndOneInNoneFromAll) {
    staff_test::StaffScene scene;
    engine::Node* a = Area(scene.world, "RestaurantA");
    engine::Node* b = Area(scene.world, "RestaurantB");
    PizzaMaker* machineA = scene.AddMachine({-8.0f, 0.0f, 8.0f});
    machineA->GetNode()->SetParent(a);
    scene.AddMachine({8.0f, 0.0f, 8.0f})->GetNode()->SetParent(b);
    // This machine stays outside both areas, so it can be drawn only by the waiter that is in
    // none.
    scene.AddMachine({0.0f, 0.0f, 8.0f});
    // The 3 is the number of pizzas on the table. It makes A's table the worst choice in the
    // scene, so only the area can lead waiter A to it.
    TableController* tableA = scene.AddTable({-8.0f, 0.0f, -6.0f}, 3);
    tableA->GetNode()->SetParent(a);
    TableController* tableB = scene.AddTable({8.0f, 0.0f, -6.0f});
    tableB->GetNode()->SetParent(b);
    scene.AddCounter({8.0f, 0.0f, 0.0f})->GetNode()->SetParent(b);
    Waiter* inA = scene.AddWaiter({-6.0f, 0.0f, 0.0f});
    inA->GetNode()->SetParent(a);
    Waiter* inNone = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    scene.Step();

    std::set<const PizzaMaker*> drawnByA, drawnByNone;
    // The choice of machine varies from call to call, so one draw proves little. With three
    // equally likely machines, 30 draws miss a given one about five times in a million.
    for (int i = 0; i < 30; ++i) {
        drawnByA.insert(inA->GetPizzaMakerPoint());
        drawnByNone.insert(inNone->GetPizzaMakerPoint());
    }
    EXPECT_EQ(drawnByA, std::set<const PizzaMaker*>{machineA});
    EXPECT_EQ(drawnByNone.size(), 3u) << "outside any restaurant, every machine of the scene";
    EXPECT_EQ(inA->GetTablePoint(), tableA->WaiterStopPoint.Get())
        << "its own table, although B's table and counter have fewer pizzas";
    EXPECT_EQ(inNone->GetTablePoint(), tableB->WaiterStopPoint.Get()) << "the emptiest of the scene, first listed";
}

TEST(ServiceArea, MembersFollowTheTreeAndOnlyActiveLiveOnesCount) {
    staff_test::StaffScene scene;
    engine::Node* a = Area(scene.world, "RestaurantA");
    engine::Node* b = Area(scene.world, "RestaurantB");
    // Has no ServiceArea of its own, so a table under it must find A further up the tree.
    engine::Node* wing = scene.world.CreateNode("Wing", a);
    TableController* first = scene.AddTable({-6.0f, 0.0f, -6.0f}, 2);
    first->GetNode()->SetParent(a);
    TableController* second = scene.AddTable({0.0f, 0.0f, -6.0f}, 1);
    second->GetNode()->SetParent(a);
    Waiter* waiter = scene.AddWaiter({0.0f, 0.0f, 0.0f});
    waiter->GetNode()->SetParent(a);
    scene.Step();
    const ServiceArea* areaA = a->GetComponent<ServiceArea>();
    // Asks the area again on each call, so a list kept from before a move would fail the checks
    // below.
    auto tablesOfA = [&] { return areaA->Members<TableController>(); };
    // Compares vectors, so the order counts as well as the membership.
    ASSERT_EQ(tablesOfA(), (std::vector<TableController*>{first, second}));

    second->GetNode()->SetParent(wing);
    EXPECT_EQ(tablesOfA(), (std::vector<TableController*>{first, second})) << "moved within A: its place kept";
    second->GetNode()->SetParent(b);
    EXPECT_EQ(tablesOfA(), (std::vector<TableController*>{first})) << "moved out";
    EXPECT_EQ(b->GetComponent<ServiceArea>()->Members<TableController>(), (std::vector<TableController*>{second}));
    EXPECT_EQ(waiter->GetTablePoint(), first->WaiterStopPoint.Get());
    // The second table holds one pizza and the first holds two, so the emptier one wins as soon as
    // it is a member again.
    second->GetNode()->SetParent(a);
    EXPECT_EQ(waiter->GetTablePoint(), second->WaiterStopPoint.Get()) << "moved back in, the emptier";

    second->GetNode()->SetActive(false);
    EXPECT_EQ(waiter->GetTablePoint(), first->WaiterStopPoint.Get()) << "an inactive table is not served";
    second->GetNode()->SetActive(true);
    // Made active again first, so that its absence afterwards is due to its destruction and not to
    // the inactive state.
    scene.world.DestroyImmediate(second->GetNode());
    EXPECT_EQ(tablesOfA(), (std::vector<TableController*>{first}));
    scene.world.DestroyImmediate(first->GetNode());
    EXPECT_EQ(waiter->GetTablePoint(), nullptr) << "nothing to serve in A, whatever stands outside it";
}

TEST(ServiceArea, CustomersSitOnlyInTheirRestaurantWhoseTablesCallThemAndASpawnerWithoutTablesSendsNobody) {
    dining_test::CustomerScene scene({.lineAt = {0.0f, 0.0f, 0.0f}, .lineSize = {0.1f, 1.0f, 0.1f}});
    engine::Node* a = Area(scene.world, "RestaurantA");
    engine::Node* b = Area(scene.world, "RestaurantB");
    engine::Node* c = Area(scene.world, "RestaurantC");
    scene.spawner->GetNode()->SetParent(a);
    // In this scene the last argument is the number of chairs, not of pizzas: one in A and two in
    // B.
    TableController* tableA = scene.AddTable({6.0f, 0.0f, 0.0f}, 1);
    tableA->GetNode()->SetParent(a);
    TableController* tableB = scene.AddTable({-6.0f, 0.0f, 6.0f}, 2);
    tableB->GetNode()->SetParent(b);
    // A second spawner, in a restaurant with no table of its own.
    engine::Node* lonely = scene.world.CreateNode("LonelySpawner", c);
    lonely->SetPosition({0.0f, 0.0f, 20.0f});
    engine::Node* line = scene.world.CreateNode("LinePoint", lonely);
    line->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 1.0f, 0.1f});
    auto* spawnerC = lonely->AddComponent<CustomerSpawner>();
    // This spawner gets its line and exit points like a working one, so its empty customer list at
    // the end comes from the lack of a table.
    spawnerC->LinePoint = line;
    spawnerC->ExitPoint = scene.world.CreateNode("ExitPoint", lonely);
    spawnerC->Exit = scene.world.CreateNode("Exit", lonely);
    scene.Step();
    // The test never sets customerSpawner; the link has been made by the end of the first step,
    // from the spawner in the table's own area.
    EXPECT_EQ(tableA->customerSpawner.Get(), scene.spawner);
    EXPECT_EQ(tableB->customerSpawner.Get(), nullptr) << "B has no spawner to call customers from";

    scene.Run(11.0);
    const std::vector<Customer*> customers = scene.Listed();
    // At least three customers against a single chair in A means that two or more must be left
    // over, who would take B's chairs if areas were ignored.
    ASSERT_GE(customers.size(), 3u);
    int seated = 0;
    for (const Customer* customer : customers) {
        if (customer->Customer_State == CUSTOMER_STATE::Waiting) continue;
        // A customer who is no longer waiting hangs under its chair in the node tree, so the
        // parent tells where it sits.
        EXPECT_EQ(customer->GetNode()->Parent(), tableA->chairs[0].Get());
        ++seated;
    }
    EXPECT_EQ(seated, 1) << "the others wait for A's one chair while B's two stay free";
    for (const auto& chair : tableB->chairs) EXPECT_EQ(chair->ChildCount(), 0);
    EXPECT_TRUE(spawnerC->Customers.empty());
}

}  // namespace
