#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

using testing_support::Recorder;
constexpr double Frame = 1.0 / 60.0;

std::vector<std::string> Without(const std::vector<std::string>& journal, const std::string& suffix) {
    std::vector<std::string> kept;
    for (const auto& line : journal) {
        if (line.size() < suffix.size() || line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
            kept.push_back(line);
    }
    return kept;
}

TEST(Lifecycle, NotificationsFollowTheDocumentedOrder) {
    std::vector<std::string> journal;  // outlives the world, which reports destruction into it
    engine::World world;
    engine::Node* node = world.CreateNode("a");
    node->AddComponent<Recorder>(journal, "a");
    world.Step(0.02);
    world.SetFocus(false);
    world.Step(0.02);
    world.DestroyImmediate(node);
    world.Step(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:first-active", "a:fixed", "a:update",
                                                 "a:after-update", "a:blur", "a:fixed", "a:update",
                                                 "a:after-update", "a:destroyed"}));
}

TEST(Lifecycle, InstantiationCreatesEveryComponentBeforeNotifyingAny) {
    std::vector<std::string> journal;  // outlives the world, which reports destruction into it
    engine::World world;
    struct Probe : engine::Component {
        std::vector<std::string>* journal;
        void OnCreate() override {
            // The sibling built after us must already exist when we are told of our creation.
            journal->push_back(GetNode()->Parent()->ChildCount() == 2 ? "probe:sees-both" : "probe:alone");
        }
    };
    engine::FunctionTemplate pair("pair", [&](engine::World& w, engine::Node* parent) {
        engine::Node* root = w.CreateNode("root", parent);
        w.CreateNode("first", root)->AddComponent<Probe>()->journal = &journal;
        w.CreateNode("second", root)->AddComponent<Recorder>(journal, "second");
        return root;
    });
    world.Instantiate(pair);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:sees-both", "second:create"}));
}

TEST(Lifecycle, InactiveNodesWaitForActivationAndGetNoUpdates) {
    std::vector<std::string> journal;  // outlives the world, which reports destruction into it
    engine::World world;
    engine::Node* parent = world.CreateNode("parent");
    engine::Node* child = world.CreateNode("child", parent);
    auto* recorder = child->AddComponent<Recorder>(journal, "c");
    parent->SetActive(false);
    world.Step(Frame);
    world.Step(Frame);
    EXPECT_EQ(recorder->updates, 0);
    EXPECT_EQ(journal, std::vector<std::string>{"c:create"});
    parent->SetActive(true);
    world.Step(Frame);
    EXPECT_EQ(Without(journal, "fixed"),
              (std::vector<std::string>{"c:create", "c:first-active", "c:update", "c:after-update"}));
}

TEST(Lifecycle, ANodeMadeUnderAParentIsItsLastChildAndTakesItsActivityAndPlacement) {
    std::vector<std::string> journal;  // outlives the world, which reports destruction into it
    engine::World world;
    engine::Node* parent = world.CreateNode("parent");
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalScale(glm::vec3(2));
    engine::Node* first = world.CreateNode("first", parent);
    EXPECT_TRUE(first->Position() == glm::vec3(1, 2, 3));  // read before the next child comes
    parent->SetActive(false);
    engine::Node* child = world.CreateNode("child", parent);
    child->SetLocalPosition({1, 0, 0});
    child->AddComponent<Recorder>(journal, "c");
    EXPECT_EQ(parent->Children(), (std::vector<engine::Node*>{first, child}));
    EXPECT_EQ(std::count(world.Roots().begin(), world.Roots().end(), child), 0);
    EXPECT_EQ(child->SiblingIndex(), 1);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->Position() == glm::vec3(3, 2, 3));
    world.Step(Frame);
    EXPECT_EQ(journal, std::vector<std::string>{"c:create"});
    parent->SetActive(true);
    world.Step(Frame);
    EXPECT_EQ(Without(journal, "fixed"),
              (std::vector<std::string>{"c:create", "c:first-active", "c:update", "c:after-update"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    std::vector<std::string> journal;  // outlives the world, which reports destruction into it
    engine::World world;
    struct Spawner : engine::Component {
        std::vector<std::string>* journal;
        void Update() override {
            if (!spawned) GetNode()->AddComponent<Recorder>(*journal, "late");
            spawned = true;
        }
        bool spawned = false;
    };
    world.CreateNode()->AddComponent<Spawner>()->journal = &journal;
    world.Step(Frame);
    EXPECT_EQ(Without(journal, "fixed"), std::vector<std::string>{"late:create"});
    world.Step(Frame);
    EXPECT_EQ(Without(journal, "fixed"),
              (std::vector<std::string>{"late:create", "late:first-active", "late:update", "late:after-update"}));
}

TEST(Lifecycle, DeferredDestroyWaitsForTheEndOfTheFrameOrItsDelay) {
    engine::World world;
    engine::Node* now = world.CreateNode("now");
    engine::Node* soon = world.CreateNode("soon");
    engine::Node* later = world.CreateNode("later");
    engine::Handle<engine::Node> nowHandle(now), soonHandle(soon), laterHandle(later);
    world.Destroy(soon);
    world.Destroy(later, 0.5);
    world.DestroyImmediate(now);
    EXPECT_FALSE(nowHandle);
    EXPECT_TRUE(soonHandle);  // lives until the end of the frame
    world.Step(Frame);
    EXPECT_FALSE(soonHandle);
    EXPECT_TRUE(laterHandle);
    for (int i = 0; i < 29; ++i) world.Step(Frame);  // 0.5 s at 60 Hz
    EXPECT_FALSE(laterHandle);
    EXPECT_EQ(world.NodeCount(), 0);
}

// The world looks for due destructions only from the earliest due time on: one asked for
// sooner than those waiting, one asked while others fall due, and the rest after a
// partial pass, each dies in the frame its delay ends, whatever order they were asked in.
class DestroysOnDeath final : public engine::Component {
public:
    engine::Node* next = nullptr;
    double delay = 0.0;

protected:
    void OnDestroyed() override {
        if (next) GetWorld().Destroy(next, delay);
    }
};

TEST(Lifecycle, DelayedDestroysEachDieInTheFrameTheirDelayEnds) {
    engine::World world;
    struct Asked {
        const char* name;
        double delay;  // from the start, in seconds of 0.1 s frames
    };
    const Asked asked[] = {{"late", 1.0}, {"soon", 0.3}, {"middle", 0.6}, {"at once", 0.0}};
    std::vector<engine::Handle<engine::Node>> nodes;
    for (const Asked& a : asked) {
        engine::Node* node = world.CreateNode(a.name);
        nodes.emplace_back(node);
        world.Destroy(node, a.delay);
    }
    // "soon" asks, as it dies at 0.3 s, for "chained" to die 0.2 s later, before "middle".
    engine::Node* chained = world.CreateNode("chained");
    nodes.emplace_back(chained);
    auto* relay = nodes[1].Get()->AddComponent<DestroysOnDeath>();
    relay->next = chained;
    relay->delay = 0.2;
    const int expectedFrame[] = {10, 3, 6, 1, 5};
    std::vector<int> diedIn(nodes.size(), 0);
    for (int frame = 1; frame <= 12; ++frame) {
        world.Step(0.1);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i] && diedIn[i] == 0) diedIn[i] = frame;
        }
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(diedIn[i], expectedFrame[i]) << "node " << i;
}

TEST(Lifecycle, DestroyingANodeTakesItsChildrenAndIsNeverNotifiedAgain) {
    std::vector<std::string> journal;  // outlives the world, which reports destruction into it
    engine::World world;
    engine::Node* parent = world.CreateNode("parent");
    engine::Node* child = world.CreateNode("child", parent);
    parent->AddComponent<Recorder>(journal, "p");
    child->AddComponent<Recorder>(journal, "c");
    world.Step(Frame);
    journal.clear();
    engine::Handle<engine::Node> childHandle(child);
    world.DestroyImmediate(parent);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:destroyed", "c:destroyed"}));
    world.Step(Frame);
    world.Step(Frame);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_TRUE(world.Roots().empty());
}

TEST(Lifecycle, ComponentDestroyedByASiblingMidUpdateIsSkipped) {
    std::vector<std::string> journal;  // outlives the world, which reports destruction into it
    engine::World world;
    engine::Node* node = world.CreateNode();
    struct Killer : engine::Component {
        engine::Component* victim = nullptr;
        void Update() override { GetWorld().DestroyImmediate(victim); }
    };
    auto* killer = node->AddComponent<Killer>();
    killer->victim = node->AddComponent<Recorder>(journal, "victim");
    world.Step(Frame);
    EXPECT_EQ(Without(journal, "fixed"),
              (std::vector<std::string>{"victim:create", "victim:first-active", "victim:destroyed"}));
    EXPECT_EQ(node->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(node->Components().size(), 1u);
}

TEST(Lifecycle, DestroyAskedAgainFromOnDestroyedDoesNotStartOver) {
    engine::World world;
    struct SelfDestroyer : engine::Component {
        int destroyed = 0;
        int* count = nullptr;
        void OnDestroyed() override {
            ++*count;
            GetWorld().DestroyImmediate(GetNode());
            GetWorld().DestroyImmediate(this);
        }
    };
    int count = 0;
    engine::Node* bystander = world.CreateNode("bystander");
    engine::Node* node = world.CreateNode("self");
    node->AddComponent<SelfDestroyer>()->count = &count;
    world.DestroyImmediate(node);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(world.NodeCount(), 1);
    EXPECT_EQ(world.Roots(), std::vector<engine::Node*>{bystander});
}

TEST(Lifecycle, LookupsFollowCreationOrder) {
    std::vector<std::string> journal;  // outlives the world, which reports destruction into it
    engine::World world;
    engine::Node* a = world.CreateNode("a");
    engine::Node* b = world.CreateNode("b", a);
    engine::Node* c = world.CreateNode("c");
    auto* first = c->AddComponent<Recorder>(journal, "1");
    auto* second = b->AddComponent<Recorder>(journal, "2");
    auto* third = a->AddComponent<Recorder>(journal, "3");
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first, second, third}));
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), first);
    EXPECT_EQ(b->GetComponentInParent<Recorder>(), second);
    EXPECT_EQ(a->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{third, second}));
    b->SetActive(false);
    EXPECT_EQ(a->GetComponentsInChildren<Recorder>(), std::vector<Recorder*>{third});
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 3u);
}

class Shape : public engine::Component {};
class Square final : public Shape {};

TEST(Lifecycle, LookupsByClassFollowComponentsThatComeAndGo) {
    engine::World world;
    engine::Node* node = world.CreateNode("node");
    Shape* shape = node->AddComponent<Shape>();
    Square* first = node->AddComponent<Square>();
    // The first lookups index the class; what comes later must still be found, in order.
    EXPECT_EQ(world.FindObjectsOfType<Shape>(), (std::vector<Shape*>{shape, first}));
    EXPECT_EQ(world.FindObjectsOfType<Square>(), std::vector<Square*>{first});
    EXPECT_EQ(node->GetComponent<Square>(), first);
    EXPECT_EQ(node->GetComponent<Shape>(), shape);

    Square* second = world.CreateNode("other")->AddComponent<Square>();
    world.Destroy(first);
    EXPECT_EQ(world.FindObjectsOfType<Square>(), (std::vector<Square*>{first, second})) << "alive until the frame ends";
    world.Step(1.0 / 60.0);
    Square* third = node->AddComponent<Square>();
    EXPECT_EQ(world.FindObjectsOfType<Shape>(), (std::vector<Shape*>{shape, second, third}));
    EXPECT_EQ(world.FindObjectOfType<Square>(), second);
    EXPECT_EQ(node->GetComponent<Square>(), third);

    world.DestroyImmediate(second->GetNode());
    EXPECT_EQ(world.FindObjectsOfType<Square>(), std::vector<Square*>{third});
    world.Step(1.0 / 60.0);
    EXPECT_EQ(world.FindObjectsOfType<Shape>(), (std::vector<Shape*>{shape, third}));
}

// A component that cannot start yet waits; whichever way it becomes able to, it starts at
// the next pass, even after many frames of waiting in which nothing changed.
TEST(Lifecycle, WaitingComponentsStartWhicheverWayTheyBecomeActive) {
    struct Case {
        const char* how;
        void (*prepare)(engine::World& world, engine::Node& node, engine::Component& component);
        void (*release)(engine::World& world, engine::Node& node, engine::Component& component);
    };
    for (const auto& c : std::initializer_list<Case>{
             {"node activated", [](engine::World&, engine::Node& node, engine::Component&) { node.SetActive(false); },
              [](engine::World&, engine::Node& node, engine::Component&) { node.SetActive(true); }},
             {"parent activated",
              [](engine::World& world, engine::Node& node, engine::Component&) {
                  engine::Node* parent = world.CreateNode("parent");
                  node.SetParent(parent, false);
                  parent->SetActive(false);
              },
              [](engine::World&, engine::Node& node, engine::Component&) { node.Parent()->SetActive(true); }},
             {"moved under an active parent",
              [](engine::World& world, engine::Node& node, engine::Component&) {
                  engine::Node* parent = world.CreateNode("inactive parent");
                  node.SetParent(parent, false);
                  parent->SetActive(false);
              },
              [](engine::World& world, engine::Node& node, engine::Component&) {
                  node.SetParent(world.CreateNode("active parent"), false);
              }},
             {"component enabled",
              [](engine::World&, engine::Node&, engine::Component& component) { component.SetEnabled(false); },
              [](engine::World&, engine::Node&, engine::Component& component) { component.SetEnabled(true); }},
         }) {
        std::vector<std::string> journal;
        engine::World world;
        engine::Node* node = world.CreateNode("a");
        auto* recorder = node->AddComponent<Recorder>(journal, "a");
        c.prepare(world, *node, *recorder);
        for (int i = 0; i < 5; ++i) world.Step(Frame);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:first-active"), 0) << c.how;
        c.release(world, *node, *recorder);
        world.Step(Frame);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:first-active"), 1) << c.how;
    }
}

TEST(Lifecycle, WaitingComponentsStartInTheOrderTheyWereMadeWhicheverOrderTheirNodesWakeIn) {
    std::vector<std::string> journal;
    engine::World world;
    auto make = [&](const std::string& name, bool active) {
        engine::Node* node = world.CreateNode(name);
        node->SetActive(active);
        node->AddComponent<Recorder>(journal, name);
        return node;
    };
    engine::Node* a = make("a", false);
    make("b", true);
    engine::Node* c = make("c", false);
    engine::Node* blinking = make("blinking", false);
    for (int i = 0; i < 3; ++i) world.Step(Frame);
    make("d", true);
    c->SetActive(true);
    a->SetActive(true);
    blinking->SetActive(true);  // and off again before any pass: it stays waiting
    blinking->SetActive(false);
    world.Step(Frame);
    blinking->SetActive(true);
    world.Step(Frame);
    std::vector<std::string> started;
    for (const auto& line : journal) {
        if (line.size() > 13 && line.compare(line.size() - 13, 13, ":first-active") == 0)
            started.push_back(line.substr(0, line.size() - 13));
    }
    EXPECT_EQ(started, (std::vector<std::string>{"b", "a", "c", "d", "blinking"}));
}

// Counts its updates and, through a counter that outlives the world, when its memory goes.
class Tally final : public engine::Component {
public:
    Tally(int& updates, int& freed) : updates_(updates), freed_(freed) {}
    ~Tally() override { ++freed_; }

protected:
    void Update() override { ++updates_; }

private:
    int& updates_;
    int& freed_;
};

// A crowd in which something dies every frame: the dead are never updated nor found, a
// component destroyed on a living node leaves it when the frame ends, and the memory of
// the dead is freed in batches, never while the world may still point at it (the
// sanitizers watch that), and all of it in the end.
TEST(Lifecycle, TheDeadOfACrowdAreSkippedAndFreedInBatches) {
    int updates = 0;
    int freed = 0;
    {
        engine::World world;
        std::vector<engine::Node*> alive;
        for (int i = 0; i < 600; ++i) {
            engine::Node* node = world.CreateNode("n" + std::to_string(i));
            node->AddComponent<Tally>(updates, freed);
            alive.push_back(node);
        }
        world.Step(Frame);
        int destroyed = 0;
        for (int frame = 0; frame < 200; ++frame) {
            // Two deaths a frame: a whole node, and a component alone on a node that lives on.
            world.DestroyImmediate(alive.back());
            alive.pop_back();
            engine::Node* keeper = alive[static_cast<std::size_t>(frame)];
            world.Destroy(keeper->GetComponent<Tally>());
            destroyed += 2;
            updates = 0;
            world.Step(Frame);
            // This frame's component alone goes at the end of the frame: it updates once more.
            ASSERT_EQ(updates, static_cast<int>(alive.size()) - frame) << "frame " << frame;
            ASSERT_EQ(world.FindObjectsOfType<Tally>().size(), alive.size() - static_cast<std::size_t>(frame) - 1);
            ASSERT_EQ(keeper->GetComponent<Tally>(), nullptr) << "frame " << frame;
            ASSERT_LE(freed, destroyed);
        }
        EXPECT_GT(freed, 0) << "400 dead in a world of 600 components: some were freed";
        EXPECT_LT(freed, destroyed) << "the last dead wait for the next batch";
    }
    EXPECT_EQ(freed, 600);
}

// Runs what it is given in its Update and its AfterUpdate.
class Hook final : public engine::Component {
public:
    std::function<void()> onUpdate;
    std::function<void()> onAfterUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void AfterUpdate() override {
        if (onAfterUpdate) onAfterUpdate();
    }
};

// A component replaced by one of its kind in the frame it dies, however it dies: its
// handles read as gone from then on, within that frame, after its memory is swept and when
// new components take that memory; the node, the lookups and the updates see only its
// successor, which lives on through the sweep.
TEST(Lifecycle, AComponentReplacedInTheFrameItDiesStaysGoneThroughTheSweep) {
    enum class Death { NowBetweenFrames, AtTheFramesEnd, BySiblingMidUpdate, WithItsNodeReplaced };
    for (Death death : {Death::NowBetweenFrames, Death::AtTheFramesEnd, Death::BySiblingMidUpdate,
                        Death::WithItsNodeReplaced}) {
        SCOPED_TRACE(static_cast<int>(death));
        int updates = 0;
        int freed = 0;
        {
            engine::World world;
            engine::Node* node = world.CreateNode("node");
            engine::Handle<Tally> old = node->AddComponent<Tally>(updates, freed);
            auto* hook = world.CreateNode("hook")->AddComponent<Hook>();
            world.Step(Frame);

            engine::Handle<Tally> successor;
            bool goneWithinFrame = false;
            auto replace = [&] {
                if (death == Death::WithItsNodeReplaced) {
                    world.DestroyImmediate(node);
                    node = world.CreateNode("node");
                } else if (death == Death::AtTheFramesEnd) {
                    world.Destroy(old.Get());
                } else {
                    world.DestroyImmediate(old.Get());
                }
                successor = node->AddComponent<Tally>(updates, freed);
            };
            if (death == Death::BySiblingMidUpdate) hook->onUpdate = replace;
            else replace();
            hook->onAfterUpdate = [&] { goneWithinFrame = !old; };
            updates = 0;
            world.Step(Frame);
            hook->onUpdate = nullptr;
            hook->onAfterUpdate = nullptr;
            EXPECT_EQ(goneWithinFrame, death != Death::AtTheFramesEnd);
            EXPECT_FALSE(old);
            ASSERT_TRUE(successor);
            EXPECT_EQ(node->GetComponent<Tally>(), successor.Get());
            EXPECT_EQ(node->GetComponents<Tally>().size(), 1u);
            EXPECT_EQ(world.FindObjectsOfType<Tally>(), std::vector<Tally*>{successor.Get()});

            // A crowd dies at once, which sweeps the dead (the replaced one among them) and
            // frees their memory; a new crowd may take it.
            std::vector<engine::Node*> crowd;
            for (int i = 0; i < 400; ++i) crowd.push_back(world.CreateNode("crowd"));
            for (engine::Node* member : crowd) member->AddComponent<Tally>(updates, freed);
            world.Step(Frame);
            for (engine::Node* member : crowd) world.DestroyImmediate(member);
            world.Step(Frame);
            EXPECT_EQ(freed, 401) << "the replaced one and the crowd were swept";
            for (int i = 0; i < 400; ++i) world.CreateNode("next")->AddComponent<Tally>(updates, freed);
            EXPECT_FALSE(old);
            EXPECT_FALSE(old == successor);
            updates = 0;
            world.Step(Frame);
            EXPECT_EQ(updates, 401);
            ASSERT_TRUE(successor);
            EXPECT_EQ(node->GetComponent<Tally>(), successor.Get());
            EXPECT_EQ(world.FindObjectsOfType<Tally>().size(), 401u);
        }
        EXPECT_EQ(freed, 802);
    }
}

TEST(Lifecycle, UnloadSceneKeepsOnlyNodesMarkedToSurvive) {
    engine::World world;
    engine::Node* kept = world.CreateNode("kept");
    engine::Node* child = world.CreateNode("child", world.CreateNode("scene"));
    child->KeepAcrossLoads();  // becomes a root of its own
    kept->KeepAcrossLoads();
    engine::Handle<engine::Node> scene(world.FindNode("scene"));
    world.UnloadScene();
    EXPECT_FALSE(scene);
    EXPECT_EQ(world.Roots().size(), 2u);
    EXPECT_EQ(world.FindNode("child"), child);
}

// The world remembers the system it found for each class; what it answers must stay what a
// search of the systems in the order added would give.
TEST(Lifecycle, ASystemIsFoundAsTheFirstOfItsClassAddedEvenAfterEarlierQuestions) {
    struct Store : engine::WorldSystem {};
    struct Ledger : engine::WorldSystem {};
    struct AuditedLedger : Ledger {};
    engine::World world;
    EXPECT_EQ(world.GetSystem<Store>(), nullptr) << "no systems yet";
    Ledger& first = world.AddSystem<Ledger>();
    EXPECT_EQ(world.GetSystem<Store>(), nullptr) << "a class not found before is looked for again";
    EXPECT_EQ(world.GetSystem<AuditedLedger>(), nullptr);
    EXPECT_EQ(world.GetSystem<Ledger>(), &first);
    Store& store = world.AddSystem<Store>();
    AuditedLedger& audited = world.AddSystem<AuditedLedger>();
    world.AddSystem<Store>();
    EXPECT_EQ(world.GetSystem<Store>(), &store) << "the first of two";
    EXPECT_EQ(world.GetSystem<Ledger>(), &first) << "a later derived one does not come first";
    EXPECT_EQ(world.GetSystem<AuditedLedger>(), &audited);
    EXPECT_EQ(world.GetSystem<const engine::WorldSystem>(), &first);
}

}  // namespace
