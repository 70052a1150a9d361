#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include "engine/core/Rotation.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST(Node, WorldPlacementComposesParentRotationAndScale) {
    engine::World world;
    engine::Node* parent = world.CreateNode("parent");
    parent->SetLocalPosition({1, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale(glm::vec3(2));
    engine::Node* child = world.CreateNode("child", parent);
    child->SetLocalPosition({0, 0, 1});
    // Forward in the parent's frame points along world +X, twice as far.
    EXPECT_TRUE(Near(child->Position(), {3, 0, 0}));
    EXPECT_TRUE(Near(child->LossyScale(), glm::vec3(2)));
    EXPECT_TRUE(Near(child->InverseTransformPoint(child->Position()), {0, 0, 0}));
    parent->SetLocalPosition({0, 5, 0});  // moving the parent moves the cached child
    EXPECT_TRUE(Near(child->Position(), {2, 5, 0}));
}

TEST(Node, ReparentingKeepsWorldPlacementUnlessAskedToKeepLocal) {
    engine::World world;
    engine::Node* holder = world.CreateNode("holder");
    holder->SetLocalPosition({10, 1, 0});
    holder->SetLocalEulerAngles({0, 180, 0});
    engine::Node* item = world.CreateNode("item");
    item->SetLocalPosition({4, 0, 4});

    item->SetParent(holder);
    EXPECT_TRUE(Near(item->Position(), {4, 0, 4}));
    EXPECT_TRUE(Near(item->LocalPosition(), {6, -1, -4}));

    engine::Node* other = world.CreateNode("other");
    item->SetParent(other, false);
    EXPECT_TRUE(Near(item->LocalPosition(), {6, -1, -4}));
    EXPECT_TRUE(Near(item->Position(), {6, -1, -4}));
}

class ParentWatcher final : public engine::Component {
public:
    int heard = 0;

protected:
    void OnParentChanged() override { ++heard; }
};

TEST(Node, ReparentingTellsTheComponentsOfTheMovedNodeAndItsDescendants) {
    engine::World world;
    engine::Node* moved = world.CreateNode("moved");
    engine::Node* child = world.CreateNode("child", moved);
    engine::Node* target = world.CreateNode("target");
    auto* onMoved = moved->AddComponent<ParentWatcher>();
    auto* onChild = child->AddComponent<ParentWatcher>();
    auto* onTarget = target->AddComponent<ParentWatcher>();
    moved->SetParent(target);
    moved->SetParent(target);  // the same parent changes nothing
    EXPECT_EQ(onMoved->heard, 1);
    EXPECT_EQ(onChild->heard, 1);
    EXPECT_EQ(onTarget->heard, 0) << "the new parent itself did not move";
    child->SetParent(nullptr);
    EXPECT_EQ(onMoved->heard, 1);
    EXPECT_EQ(onChild->heard, 2);
}

TEST(Node, ChildrenKeepOrderAndSiblingIndexMoves) {
    engine::World world;
    engine::Node* stack = world.CreateNode("stack");
    engine::Node* a = world.CreateNode("a", stack);
    engine::Node* b = world.CreateNode("b", stack);
    engine::Node* c = world.CreateNode("c", stack);
    EXPECT_EQ(stack->Child(2), c);
    EXPECT_EQ(b->SiblingIndex(), 1);
    c->SetSiblingIndex(0);
    EXPECT_EQ(stack->Children(), (std::vector<engine::Node*>{c, a, b}));
    a->SetParent(nullptr);
    EXPECT_EQ(stack->ChildCount(), 2);
    EXPECT_EQ(stack->FindChild("b"), b);
}

TEST(Node, ActiveInHierarchyFollowsAncestors) {
    engine::World world;
    engine::Node* root = world.CreateNode("root");
    engine::Node* leaf = world.CreateNode("leaf", world.CreateNode("mid", root));
    root->SetActive(false);
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    leaf->SetParent(nullptr);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
}

TEST(Node, LookAtPointsForwardAtTheTargetWithWorldUp) {
    engine::World world;
    engine::Node* rig = world.CreateNode("rig");
    rig->SetPosition({0, 10, -10});
    rig->LookAt({0, 0, 0});
    EXPECT_TRUE(Near(rig->Forward(), glm::normalize(glm::vec3(0, -10, 10))));
    EXPECT_GT(rig->Up().y, 0.0f);
    EXPECT_TRUE(Near(rig->Right(), {1, 0, 0}));
}

}  // namespace
