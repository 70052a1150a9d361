#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include "engine/core/Rotation.h"
#include "engine/scene/Component.h"
#include "engine/scene/NodeWatcher.h"
#include "engine/scene/World.h"

namespace {

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Counts what its node tells it.
class CountingWatcher final : public engine::NodeWatcher {
public:
    int moves = 0;
    int activity = 0;
    void NodeMoved(engine::Node& /*node*/) override { ++moves; }
    void NodeActivityChanged(engine::Node& /*node*/) override { ++activity; }
};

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

// The world placement worked out from the local ones, without the node's cache.
struct Placement {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};
Placement Fresh(const engine::Node& node) {
    if (!node.Parent()) return {node.LocalPosition(), node.LocalRotation(), node.LocalScale()};
    const Placement parent = Fresh(*node.Parent());
    return {parent.position + parent.rotation * (parent.scale * node.LocalPosition()),
            parent.rotation * node.LocalRotation(), parent.scale * node.LocalScale()};
}

// Each way of moving a node, after every placement was read (and so cached): the node and
// its descendants read the new placement, and only their world versions change.
TEST(Node, EveryMoveShowsInTheCachedPlacementOfTheNodeAndItsDescendantsOnly) {
    struct Case {
        const char* what;
        int moved;  // 0 root, 1 middle, 2 leaf, 3 a root beside
        void (*move)(engine::Node& node, engine::Node& beside);
    };
    const Case cases[] = {
        {"root's local position", 0, [](engine::Node& n, engine::Node&) { n.SetLocalPosition({0, 2, 0}); }},
        {"root's position", 0, [](engine::Node& n, engine::Node&) { n.SetPosition({1, 2, 3}); }},
        {"root's rotation", 0, [](engine::Node& n, engine::Node&) { n.SetRotation(engine::EulerToRotation({0, 30, 0})); }},
        {"middle's position", 1, [](engine::Node& n, engine::Node&) { n.SetPosition({-1, 0, 4}); }},
        {"middle's local rotation", 1,
         [](engine::Node& n, engine::Node&) { n.SetLocalRotation(engine::EulerToRotation({10, 0, 0})); }},
        {"middle's scale", 1, [](engine::Node& n, engine::Node&) { n.SetLocalScale({1, 3, 1}); }},
        {"leaf's position and rotation", 2,
         [](engine::Node& n, engine::Node&) { n.SetPositionAndRotation({5, 5, 5}, engine::EulerToRotation({0, 0, 45})); }},
        {"middle moved under the root beside", 1, [](engine::Node& n, engine::Node& beside) { n.SetParent(&beside, false); }},
        {"the root beside", 3, [](engine::Node& n, engine::Node&) { n.SetLocalPosition({9, 9, 9}); }},
    };
    for (const Case& c : cases) {
        engine::World world;
        engine::Node* root = world.CreateNode("root");
        root->SetLocalPosition({1, 0, 0});
        root->SetLocalEulerAngles({0, 90, 0});
        root->SetLocalScale(glm::vec3(2));
        engine::Node* middle = world.CreateNode("middle", root);
        middle->SetLocalPosition({0, 0, 1});
        middle->SetLocalEulerAngles({0, 0, 20});
        engine::Node* leaf = world.CreateNode("leaf", middle);
        leaf->SetLocalPosition({0, 1, 0});
        engine::Node* beside = world.CreateNode("beside");
        beside->SetLocalPosition({0, 0, -3});
        const std::vector<engine::Node*> nodes = {root, middle, leaf, beside};
        std::vector<std::uint32_t> versions;
        CountingWatcher watchers[4];
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            (void)nodes[i]->Position();
            versions.push_back(nodes[i]->WorldVersion());
            nodes[i]->AddWatcher(watchers[i]);
        }
        c.move(*nodes[static_cast<std::size_t>(c.moved)], *beside);
        // A watcher hears of exactly the moves its node's version counts: whoever keeps
        // something derived from the placement is told when it goes stale, and only then.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(watchers[i].moves, nodes[i]->WorldVersion() != versions[i] ? 1 : 0) << c.what << ", " << nodes[i]->Name();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const engine::Node& node = *nodes[i];
            const Placement fresh = Fresh(node);
            EXPECT_TRUE(Near(node.Position(), fresh.position)) << c.what << ", " << node.Name();
            EXPECT_TRUE(Near(node.Forward(), fresh.rotation * glm::vec3(0, 0, 1))) << c.what << ", " << node.Name();
            EXPECT_TRUE(Near(node.Up(), fresh.rotation * glm::vec3(0, 1, 0))) << c.what << ", " << node.Name();
            EXPECT_TRUE(Near(node.LossyScale(), fresh.scale)) << c.what << ", " << node.Name();
            const bool moved = &node == nodes[static_cast<std::size_t>(c.moved)] ||
                               node.IsDescendantOf(nodes[static_cast<std::size_t>(c.moved)]);
            EXPECT_EQ(node.WorldVersion() != versions[i], moved) << c.what << ", " << node.Name();
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->RemoveWatcher(watchers[i]);
    }
}

// A watcher keeps what it derived from a node instead of asking again each step, so every
// change of the placement or of the activity must reach it, however it comes about; one
// that was not read since it was told goes unreported (nobody can hold a newer value).
TEST(Node, WatchersHearOfMovesOnceUntilReadAndOfActivityDownTheTree) {
    engine::World world;
    engine::Node* root = world.CreateNode("root");
    engine::Node* child = world.CreateNode("child", root);
    engine::Node* holder = world.CreateNode("holder");
    (void)child->Position();
    CountingWatcher first;
    CountingWatcher second;
    child->AddWatcher(first);
    child->AddWatcher(second);

    root->SetPosition({1, 0, 0});
    root->SetPosition({2, 0, 0});  // the child's placement was not read in between
    EXPECT_EQ(first.moves, 1);
    (void)child->Position();
    root->SetLocalScale(glm::vec3(2));
    EXPECT_EQ(first.moves, 2);
    (void)child->Rotation();
    child->SetParent(holder, false);  // a new parent moves it in the world
    EXPECT_EQ(first.moves, 3);
    EXPECT_EQ(first.activity, 0);

    holder->SetActive(false);
    EXPECT_EQ(first.activity, 1);
    child->SetActive(false);  // already inactive in the hierarchy: nothing changes
    EXPECT_EQ(first.activity, 1);
    holder->SetActive(true);  // still inactive itself
    EXPECT_EQ(first.activity, 1);
    child->SetActive(true);
    EXPECT_EQ(first.activity, 2);
    EXPECT_EQ(first.moves, 3);
    EXPECT_EQ(second.moves, first.moves);
    EXPECT_EQ(second.activity, first.activity);

    child->RemoveWatcher(first);
    (void)child->Position();
    child->SetPosition({0, 0, 3});
    child->SetActive(false);
    EXPECT_EQ(first.moves, 3);
    EXPECT_EQ(first.activity, 2);
    EXPECT_EQ(second.moves, 4);
    EXPECT_EQ(second.activity, 3);
    child->RemoveWatcher(second);
}

// Writes the name of its node when told of a move, to check the order of the telling.
class JournalWatcher final : public engine::NodeWatcher {
public:
    explicit JournalWatcher(std::vector<std::string>& journal) : journal_(journal) {}
    void NodeMoved(engine::Node& node) override { journal_.push_back(node.Name()); }
    void NodeActivityChanged(engine::Node& /*node*/) override {}

private:
    std::vector<std::string>& journal_;
};

// A move marks the descendants still clean and stops at those already marked; whichever of
// them were read in between (or not), each reads up to date after every move of the root,
// and the watchers down the tree hear of it in depth-first order, once until read.
TEST(Node, DescendantsReadBetweenOrAfterRepeatedMovesOfTheRootAreUpToDate) {
    engine::World world;
    engine::Node* root = world.CreateNode("root");
    engine::Node* leaf = world.CreateNode("leaf", root);
    engine::Node* branch = world.CreateNode("branch", root);
    engine::Node* twig = world.CreateNode("twig", branch);
    engine::Node* last = world.CreateNode("last", root);
    branch->SetLocalPosition({0, 1, 0});
    branch->SetLocalEulerAngles({0, 45, 0});
    twig->SetLocalPosition({0, 0, 2});
    last->SetLocalScale(glm::vec3(3));
    std::vector<std::string> journal;
    JournalWatcher watchers[] = {JournalWatcher(journal), JournalWatcher(journal), JournalWatcher(journal)};
    const std::vector<engine::Node*> watched = {last, twig, root};
    for (std::size_t i = 0; i < watched.size(); ++i) watched[i]->AddWatcher(watchers[i]);
    const std::vector<engine::Node*> nodes = {root, leaf, branch, twig, last};
    for (engine::Node* node : nodes) (void)node->Position();

    struct Move {
        glm::vec3 position;
        float yaw;
        std::vector<engine::Node*> readAfter;
        std::vector<std::string> told;
    };
    const Move moves[] = {
        {{1, 0, 0}, 30, {leaf}, {"root", "twig", "last"}},
        // The leaf's read brought the root up to date; twig and last are still unread.
        {{2, 0, 1}, 60, {twig, leaf}, {"root"}},
        {{2, 5, 1}, 90, {}, {"root", "twig"}},
        {{-3, 0, 0}, 120, {root, twig, last}, {}},  // nothing read since the last move
        {{0, 0, 4}, 150, {branch}, {"root", "twig", "last"}},
    };
    for (const Move& move : moves) {
        journal.clear();
        root->SetPosition(move.position);
        root->SetLocalEulerAngles({0, move.yaw, 0});
        EXPECT_EQ(journal, move.told) << move.position.x << ", " << move.position.z;
        for (engine::Node* node : move.readAfter) {
            const Placement fresh = Fresh(*node);
            EXPECT_TRUE(Near(node->Position(), fresh.position)) << node->Name() << " after a yaw of " << move.yaw;
            EXPECT_TRUE(Near(node->Forward(), fresh.rotation * glm::vec3(0, 0, 1))) << node->Name();
        }
    }
    for (engine::Node* node : nodes) {
        const Placement fresh = Fresh(*node);
        EXPECT_TRUE(Near(node->Position(), fresh.position)) << node->Name();
        EXPECT_TRUE(Near(node->LossyScale(), fresh.scale)) << node->Name();
    }
    for (std::size_t i = 0; i < watched.size(); ++i) watched[i]->RemoveWatcher(watchers[i]);
}

// A move of the position alone leaves the world rotation, scale and inverse rotation as
// they were worked out; anything else before the next read (a turn, a scale, a move of an
// ancestor, even onto a node already marked) must have them worked out again. Each read
// has the bits of the placement worked out afresh from the local ones.
TEST(Node, APositionMovedAloneKeepsTheRestOfThePlacementOnlyWhileNothingElseMoved) {
    engine::World world;
    engine::Node* root = world.CreateNode("root");
    engine::Node* child = world.CreateNode("child", root);
    engine::Node* grandchild = world.CreateNode("grandchild", child);
    root->SetLocalPosition({1, 0, 2});
    child->SetLocalPosition({0, 1, 1});
    child->SetLocalEulerAngles({0, 30, 0});
    grandchild->SetLocalPosition({0, 0, 1});
    const std::vector<engine::Node*> nodes = {root, child, grandchild};
    for (engine::Node* node : nodes) (void)node->Position();
    const glm::quat yaw = engine::EulerToRotation({0, 40, 0});

    struct Step {
        const char* what;
        void (*move)(engine::Node& root, engine::Node& child, engine::Node& grandchild, const glm::quat& yaw);
        std::vector<int> readAfter;  // indices into nodes
    };
    const Step steps[] = {
        {"root moved", [](engine::Node& r, engine::Node&, engine::Node&, const glm::quat&) { r.SetPosition({2, 0, 2}); }, {1}},
        {"root turned, then moved while marked",
         [](engine::Node& r, engine::Node&, engine::Node&, const glm::quat& q) {
             r.SetLocalRotation(q);
             r.SetPosition({3, 0, 2});
         },
         {2}},
        {"child placed in world terms", [](engine::Node&, engine::Node& c, engine::Node&, const glm::quat&) { c.SetPosition({4, 1, 0}); },
         {1}},
        {"root moved, then turned while marked",
         [](engine::Node& r, engine::Node&, engine::Node&, const glm::quat& q) {
             r.SetPosition({0, 0, 5});
             r.SetLocalRotation(q * q);
         },
         {0, 1}},
        {"child moved, then root scaled while the child is marked",
         [](engine::Node& r, engine::Node& c, engine::Node&, const glm::quat&) {
             c.SetPosition({1, 1, 1});
             r.SetLocalScale(glm::vec3(2));
         },
         {1, 2}},
        {"grandchild placed in world terms",
         [](engine::Node&, engine::Node&, engine::Node& g, const glm::quat&) { g.SetPosition({-2, 3, 1}); },
         {2}},
        {"child moved alone", [](engine::Node&, engine::Node& c, engine::Node&, const glm::quat&) { c.SetLocalPosition({0, 2, 0}); },
         {2, 1}},
        {"child moved, then re-parented away and back",
         [](engine::Node& r, engine::Node& c, engine::Node&, const glm::quat&) {
             c.SetLocalPosition({0, 3, 0});
             c.SetParent(nullptr, false);
             c.SetParent(&r, false);
         },
         {1}},
    };
    const glm::vec3 point(0.5f, -1.0f, 2.0f);
    const auto check = [&](const engine::Node& node, const char* what) {
        const Placement fresh = Fresh(node);
        EXPECT_EQ(node.Position(), fresh.position) << what << ", " << node.Name();
        EXPECT_EQ(node.Rotation(), fresh.rotation) << what << ", " << node.Name();
        EXPECT_EQ(node.LossyScale(), fresh.scale) << what << ", " << node.Name();
        EXPECT_EQ(node.InverseTransformPoint(point), glm::inverse(fresh.rotation) * (point - fresh.position) / fresh.scale)
            << what << ", " << node.Name();
    };
    for (const Step& step : steps) {
        step.move(*root, *child, *grandchild, yaw);
        for (int index : step.readAfter) check(*nodes[static_cast<std::size_t>(index)], step.what);
    }
    for (const engine::Node* node : nodes) check(*node, "at the end");
}

// A child placed in world terms under a parent that turns and moves between placings (the
// parent keeps the inverse of its rotation while it stays put) lands where it was put.
TEST(Node, AChildPlacedInWorldTermsLandsThereWhereverItsParentTurnedSince) {
    engine::World world;
    engine::Node* parent = world.CreateNode("parent");
    parent->SetLocalScale({2, 1, 0.5f});
    engine::Node* child = world.CreateNode("child", parent);
    const glm::vec3 target{1, 2, 3};
    const glm::quat facing = engine::EulerToRotation({0, 45, 0});
    for (float yaw : {0.0f, 0.0f, 90.0f, 90.0f, -30.0f}) {
        parent->SetLocalEulerAngles({0, yaw, 10});
        parent->SetLocalPosition({yaw / 10, 0, 1});
        for (int again = 0; again < 2; ++again) {
            child->SetPosition(target);
            child->SetRotation(facing);
            EXPECT_TRUE(Near(child->Position(), target)) << yaw;
            EXPECT_TRUE(Near(child->Forward(), facing * glm::vec3(0, 0, 1))) << yaw;
            EXPECT_TRUE(Near(parent->InverseTransformPoint(target), child->LocalPosition())) << yaw;
        }
    }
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
