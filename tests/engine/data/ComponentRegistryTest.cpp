/*
 * Tests the table that maps component names to types: lookup, adding by name, inherited fields,
 * type checks for handles, and events wired through field bindings. A type found by name yields
 * its fields and methods, and these act on live components. The tests share one read-only
 * registry, and those that need nodes make a world of their own.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

using data_test::TestRegistry;

TEST(ComponentRegistry, FindsTypesByNameAndAddsThemToNodes) {
    const engine::ComponentType* type = TestRegistry().Find("Target");
    ASSERT_TRUE(type);
    EXPECT_FALSE(TestRegistry().Find("target")) << "names are case-sensitive";
    engine::World world;
    engine::Node* node = world.CreateNode("n");
    engine::Component* added = type->AddTo(*node);
    EXPECT_EQ(node->GetComponent<data_test::Target>(), added);
    // Names come back sorted; the types were registered as Target, SpecialTarget, Everything,
    // Keeper.
    EXPECT_EQ(TestRegistry().Names(), (std::vector<std::string>{"Everything", "Keeper", "SpecialTarget", "Target"}));
}

TEST(ComponentRegistry, DerivedClassesCarryTheirBaseFieldsAndOperations) {
    const engine::ComponentType* special = TestRegistry().Find("SpecialTarget");
    ASSERT_TRUE(special);
    EXPECT_TRUE(special->FindField("label"));
    EXPECT_TRUE(special->FindField("bonus"));
    EXPECT_TRUE(special->FindMethod("Ping"));
    EXPECT_FALSE(TestRegistry().Find("Target")->FindField("bonus"));
}

TEST(ComponentRegistry, ComponentHandlesAcceptTheirClassAndItsDerivedClasses) {
    const engine::FieldType& targetHandle = TestRegistry().Find("Everything")->FindField("target")->type;
    EXPECT_TRUE(TestRegistry().Find("Target")->IsA(targetHandle));
    EXPECT_TRUE(TestRegistry().Find("SpecialTarget")->IsA(targetHandle));
    EXPECT_FALSE(TestRegistry().Find("Keeper")->IsA(targetHandle));
}

TEST(ComponentRegistry, SceneWiredEventsStopCallingADestroyedTarget) {
    engine::World world;
    engine::Node* node = world.CreateNode("n");
    auto* everything = node->AddComponent<data_test::Everything>();
    auto* target = world.CreateNode("t")->AddComponent<data_test::Target>();
    engine::FieldValue calls;
    // Both calls go to the same Ping, so one Raise counts two. If the second assignment added to
    // the first, pings would be 4.
    calls.items.resize(2);
    for (auto& call : calls.items) {
        call.component = target;
        call.method = TestRegistry().Find("Target")->FindMethod("Ping");
    }
    const engine::FieldBinding* onDone = TestRegistry().Find("Everything")->FindField("OnDone");
    onDone->assign(*everything, calls);
    onDone->assign(*everything, calls);
    everything->OnDone.Raise();
    EXPECT_EQ(target->pings, 2) << "a second assignment replaces the listeners";
    world.DestroyImmediate(target);
    // pings can't be read here, since target is gone; the check is that Raise gets through and no
    // listener remains.
    everything->OnDone.Raise();
    EXPECT_FALSE(everything->OnDone.HasListeners());
}

}  // namespace
