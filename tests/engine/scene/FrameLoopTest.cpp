#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"

namespace {

struct FixedCounter : engine::Component {
    int fixedSteps = 0;
    void FixedStep() override { ++fixedSteps; }
};

TEST(FrameLoop, FixedStepsRunAtFiftyHertzWhateverTheFrameRate) {
    for (double hertz : {30.0, 60.0, 144.0}) {
        engine::World world;
        auto* counter = world.CreateNode()->AddComponent<FixedCounter>();
        for (int i = 0; i < static_cast<int>(hertz) * 2; ++i) world.Step(1.0 / hertz);
        EXPECT_NEAR(counter->fixedSteps, 100, 1) << hertz << " Hz";
    }
}

TEST(FrameLoop, LongStallRunsAtMostTheCapOfFixedSteps) {
    engine::World world;
    auto* counter = world.CreateNode()->AddComponent<FixedCounter>();
    world.Step(2.0);
    EXPECT_EQ(counter->fixedSteps, engine::World::MaxFixedStepsPerFrame);
    world.Step(0.02);
    EXPECT_LE(counter->fixedSteps, engine::World::MaxFixedStepsPerFrame + 2);
}

// The world visits a component only in the phases its class overrides: whatever the
// access of the override, and also when a base between overrides and the class does not.
class Phases : public engine::Component {
public:
    int fixed = 0, updates = 0, afterUpdates = 0;

private:
    void FixedStep() override { ++fixed; }
};
class UpdatesToo : public Phases {
protected:
    void Update() override { ++updates; }
};
class AllThree final : public UpdatesToo {
public:
    void AfterUpdate() override { ++afterUpdates; }
};
class InheritsTwo final : public UpdatesToo {};

TEST(FrameLoop, EveryOverriddenNotificationIsDeliveredWhateverItsAccess) {
    engine::World world;
    auto* all = world.CreateNode()->AddComponent<AllThree>();
    auto* two = world.CreateNode()->AddComponent<InheritsTwo>();
    for (int i = 0; i < 10; ++i) world.Step(0.02);
    for (const Phases* phases : {static_cast<const Phases*>(all), static_cast<const Phases*>(two)}) {
        EXPECT_EQ(phases->fixed, 10);
        EXPECT_EQ(phases->updates, 10);
    }
    EXPECT_EQ(all->afterUpdates, 10);
    EXPECT_EQ(two->afterUpdates, 0);
}

// Notes its name in a journal on each Update and AfterUpdate, then runs what it was given.
class Actor final : public engine::Component {
public:
    Actor(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    std::function<void()> action;

protected:
    void Update() override {
        journal_.push_back(name_);
        if (auto act = std::exchange(action, nullptr)) act();
    }
    void AfterUpdate() override { journal_.push_back(name_ + "'"); }

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

// What one component does to others in its Update decides whether they are called in the
// same phase as it would if each were tested when its turn comes: one switched on after
// it is called, one before it waits for the next frame, one switched off is not called.
TEST(FrameLoop, AComponentSwitchedOnOrOffMidPhaseIsCalledOnlyIfItsTurnIsStillToCome) {
    struct Case {
        const char* what;
        // Before the frame: a, b, c, d, e started; b and d under the node "pair".
        std::function<void(std::vector<Actor*>&, engine::Node& pair)> prepare;
        // In c's update.
        std::function<void(std::vector<Actor*>&, engine::Node& pair)> act;
        std::vector<std::string> updated;  // in the frame of the act
        std::vector<std::string> next;     // in the frame after it
    };
    using Actors = std::vector<Actor*>;
    const std::vector<std::string> all = {"a", "b", "c", "d", "e"};
    const Case cases[] = {
        {"a later one enabled", [](Actors& x, engine::Node&) { x[4]->SetEnabled(false); },
         [](Actors& x, engine::Node&) { x[4]->SetEnabled(true); }, all, all},
        {"an earlier one enabled", [](Actors& x, engine::Node&) { x[0]->SetEnabled(false); },
         [](Actors& x, engine::Node&) { x[0]->SetEnabled(true); }, {"b", "c", "d", "e"}, all},
        {"a later one disabled", nullptr, [](Actors& x, engine::Node&) { x[3]->SetEnabled(false); },
         {"a", "b", "c", "e"}, {"a", "b", "c", "e"}},
        {"a later one off and on again", nullptr,
         [](Actors& x, engine::Node&) {
             x[3]->SetEnabled(false);
             x[3]->SetEnabled(true);
         },
         all, all},
        {"an earlier one off and on again", nullptr,
         [](Actors& x, engine::Node&) {
             x[1]->SetEnabled(false);
             x[1]->SetEnabled(true);
         },
         all, all},
        {"the parent of an earlier and a later one deactivated", nullptr,
         [](Actors&, engine::Node& pair) { pair.SetActive(false); }, {"a", "b", "c", "e"}, {"a", "c", "e"}},
        {"the parent of an earlier and a later one activated", [](Actors&, engine::Node& pair) { pair.SetActive(false); },
         [](Actors&, engine::Node& pair) { pair.SetActive(true); }, {"a", "c", "d", "e"}, all},
        {"a later one destroyed", nullptr,
         [](Actors& x, engine::Node&) { x[4]->GetWorld().DestroyImmediate(x[4]->GetNode()); }, {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"itself destroyed, then a later one and an earlier one enabled",
         [](Actors& x, engine::Node&) {
             x[0]->SetEnabled(false);
             x[3]->SetEnabled(false);
         },
         [](Actors& x, engine::Node&) {
             x[2]->GetWorld().DestroyImmediate(x[2]);
             x[3]->SetEnabled(true);
             x[0]->SetEnabled(true);
         },
         {"b", "c", "d", "e"}, {"a", "b", "d", "e"}},
        {"itself disabled, then an earlier one enabled", [](Actors& x, engine::Node&) { x[1]->SetEnabled(false); },
         [](Actors& x, engine::Node&) {
             x[2]->SetEnabled(false);
             x[1]->SetEnabled(true);
         },
         {"a", "c", "d", "e"}, {"a", "b", "d", "e"}},
        // A sleeper is skipped in every phase as one switched off, and woken as one switched on.
        {"a later one woken", [](Actors& x, engine::Node&) { x[4]->Sleep(); },
         [](Actors& x, engine::Node&) { x[4]->Wake(); }, all, all},
        {"an earlier one woken", [](Actors& x, engine::Node&) { x[0]->Sleep(); },
         [](Actors& x, engine::Node&) { x[0]->Wake(); }, {"b", "c", "d", "e"}, all},
        {"a later one put to sleep", nullptr, [](Actors& x, engine::Node&) { x[3]->Sleep(); },
         {"a", "b", "c", "e"}, {"a", "b", "c", "e"}},
        {"a later sleeper's parent switched off and on, which wakes it", [](Actors& x, engine::Node&) { x[3]->Sleep(); },
         [](Actors&, engine::Node& pair) {
             pair.SetActive(false);
             pair.SetActive(true);
         },
         all, all},
        {"an earlier sleeper disabled and enabled, which wakes it", [](Actors& x, engine::Node&) { x[1]->Sleep(); },
         [](Actors& x, engine::Node&) {
             x[1]->SetEnabled(false);
             x[1]->SetEnabled(true);
         },
         {"a", "c", "d", "e"}, all},
    };
    // With a crowd of others switched off as well, those switched off before the frame
    // have left the lists: they come back in their place.
    for (const bool crowdOff : {false, true}) {
        for (const Case& c : cases) {
            std::vector<std::string> journal;
            engine::World world;
            engine::Node* pair = world.CreateNode("pair");
            Actors actors;
            for (const std::string& name : all) {
                engine::Node* node = world.CreateNode(name, name == "b" || name == "d" ? pair : nullptr);
                actors.push_back(node->AddComponent<Actor>(journal, name));
            }
            engine::Node* crowd = world.CreateNode("crowd");
            std::vector<std::string> crowdJournal;
            for (int i = 0; i < 40; ++i) world.CreateNode("other", crowd)->AddComponent<Actor>(crowdJournal, "other");
            world.Step(1.0 / 60.0);
            if (c.prepare) c.prepare(actors, *pair);
            crowd->SetActive(!crowdOff);
            for (int i = 0; i < 3; ++i) world.Step(1.0 / 60.0);
            actors[2]->action = [&] { c.act(actors, *pair); };
            auto updates = [&] {
                journal.clear();
                world.Step(1.0 / 60.0);
                std::vector<std::string> updated;
                for (const std::string& line : journal) {
                    if (line.back() != '\'') updated.push_back(line);
                }
                return updated;
            };
            EXPECT_EQ(updates(), c.updated) << c.what << (crowdOff ? ", the crowd off" : "");
            EXPECT_EQ(updates(), c.next) << c.what << (crowdOff ? ", the crowd off" : "");
        }
    }
}

// Many components switched off and on, destroyed and made over many frames: each phase
// calls every enabled one on an active node once, in the order they were made, however
// long each stayed off (those that stay off long enough leave the phase's list).
TEST(FrameLoop, ComponentsSwitchedOnAndOffOverManyFramesAreCalledOnceEachInCreationOrder) {
    std::vector<std::string> journal;
    engine::World world;
    std::vector<engine::Node*> groups;
    for (int g = 0; g < 4; ++g) groups.push_back(world.CreateNode("group " + std::to_string(g)));
    struct Made {
        Actor* actor;
        std::string name;
    };
    std::vector<Made> made;
    int serial = 0;
    auto make = [&] {
        const std::string name = std::to_string(serial);
        engine::Node* node = world.CreateNode(name, groups[static_cast<std::size_t>(serial % 4)]);
        made.push_back({node->AddComponent<Actor>(journal, name), name});
        ++serial;
    };
    for (int i = 0; i < 48; ++i) make();
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    for (int frame = 0; frame < 300; ++frame) {
        for (int change = 0; change < 4; ++change) {
            Made& pick = made[next(static_cast<std::uint32_t>(made.size()))];
            switch (next(8)) {
                case 0: groups[next(4)]->SetActive(next(2) == 0); break;
                case 1:
                    world.DestroyImmediate(pick.actor->GetNode());
                    made.erase(made.begin() + (&pick - made.data()));
                    make();
                    break;
                default: pick.actor->SetEnabled(!pick.actor->Enabled()); break;
            }
        }
        // Those made this frame start in it: they are expected too.
        std::vector<std::string> expected;
        for (const Made& m : made) {
            if (m.actor->Enabled() && m.actor->GetNode()->ActiveInHierarchy()) expected.push_back(m.name);
        }
        std::vector<std::string> after;
        for (const std::string& name : expected) after.push_back(name + "'");
        expected.insert(expected.end(), after.begin(), after.end());
        journal.clear();
        world.Step(1.0 / 60.0);
        ASSERT_EQ(journal, expected) << "frame " << frame;
    }
}

// A component asleep since some frame learns, whenever it asks, up to which frame it would
// have been updated (the frames it must make up for), and the world wakes it, telling it
// first, when the frame delta changes or it stops being active and enabled.
class Dozer final : public engine::Component {
public:
    bool untilNewDelta = true;
    int updates = 0;
    std::vector<std::uint64_t> woken;  // the frame of each OnWake, then the frame made up to

protected:
    void Update() override {
        ++updates;
        Sleep(untilNewDelta);
    }
    void OnWake() override {
        woken.push_back(GetWorld().GetTime().frameCount);
        woken.push_back(GetWorld().LastUpdateFrame(*this));
    }
};
class TurnProbe final : public engine::Component {
public:
    const engine::Component* watched = nullptr;
    std::vector<std::uint64_t> seen;  // in Update, then in AfterUpdate

protected:
    void Update() override { seen.push_back(GetWorld().LastUpdateFrame(*watched)); }
    void AfterUpdate() override { seen.push_back(GetWorld().LastUpdateFrame(*watched)); }
};
class FixedProbe final : public engine::Component {
public:
    const engine::Component* watched = nullptr;
    std::uint64_t seen = 0;

protected:
    void FixedStep() override { seen = GetWorld().LastUpdateFrame(*watched); }
};

TEST(FrameLoop, ASleeperKnowsTheFramesItSkippedAndWakesOnANewDeltaOrWhenSwitchedOff) {
    engine::World world;
    auto* early = world.CreateNode("early")->AddComponent<TurnProbe>();
    auto* fixed = world.CreateNode("fixed")->AddComponent<FixedProbe>();
    auto* dozer = world.CreateNode("dozer")->AddComponent<Dozer>();
    auto* late = world.CreateNode("late")->AddComponent<TurnProbe>();
    auto* other = world.CreateNode("other")->AddComponent<Dozer>();
    other->untilNewDelta = false;
    early->watched = late->watched = fixed->watched = dozer;
    for (int frame = 0; frame < 5; ++frame) world.Step(0.02);
    EXPECT_EQ(dozer->updates, 1);
    EXPECT_TRUE(dozer->Asleep());
    EXPECT_EQ(world.LastUpdateFrame(*dozer), 5u) << "between frames, the last one";
    world.Step(0.02);
    EXPECT_EQ(fixed->seen, 5u) << "its turn in frame 6 is still to come in the fixed steps";
    EXPECT_EQ(early->seen[early->seen.size() - 2], 5u) << "and in the Update of one before it";
    EXPECT_EQ(late->seen[late->seen.size() - 2], 6u) << "but has passed in the Update of one after it";
    EXPECT_EQ(early->seen.back(), 6u) << "and after the Update phase";
    EXPECT_TRUE(dozer->woken.empty());

    world.Step(0.04);  // frame 7: another delta wakes it before anything runs
    EXPECT_EQ(dozer->woken, (std::vector<std::uint64_t>{7, 6}));
    EXPECT_EQ(dozer->updates, 2) << "it is updated in the frame of the new delta";
    EXPECT_TRUE(other->woken.empty()) << "one not asleep until a new delta sleeps on";
    EXPECT_EQ(other->updates, 1);
    for (int frame = 0; frame < 3; ++frame) world.Step(0.04);
    EXPECT_EQ(dozer->updates, 2);

    dozer->SetEnabled(false);  // between frames 10 and 11
    EXPECT_EQ(dozer->woken, (std::vector<std::uint64_t>{7, 6, 10, 10}));
    EXPECT_FALSE(dozer->Asleep());
    world.Step(0.04);
    dozer->SetEnabled(true);
    world.Step(0.04);
    EXPECT_EQ(dozer->updates, 3) << "enabled again, it is updated and sleeps again";
    other->GetNode()->SetActive(false);
    EXPECT_EQ(other->woken, (std::vector<std::uint64_t>{12, 12}));
}

// Systems are called only in the hooks they override, whether they declare the hook
// themselves, privately, or inherit it from a system between, and in the order added.
class HookJournal : public engine::WorldSystem {
public:
    explicit HookJournal(std::vector<std::string>& journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}

protected:
    void Note(const char* hook) { journal_.push_back(name_ + ":" + hook); }

private:
    std::vector<std::string>& journal_;
    std::string name_;
};
class StartsAndEnds final : public HookJournal {
public:
    using HookJournal::HookJournal;
    void OnFrameStart(engine::World&) override { Note("start"); }
    void OnFrameEnd(engine::World&) override { Note("end"); }
};
class Updates : public HookJournal {
public:
    using HookJournal::HookJournal;
    void OnUpdate(engine::World&) override { Note("update"); }
};
class UpdatesAndStepsInPrivate final : public Updates {
public:
    using Updates::Updates;

private:
    void OnFixedStep(engine::World&) override { Note("fixed"); }
    void OnAfterUpdate(engine::World&) override { Note("after"); }
};

TEST(FrameLoop, SystemsAreCalledInTheHooksTheyOverrideInTheOrderAdded) {
    std::vector<std::string> journal;
    engine::World world;
    world.AddSystem<UpdatesAndStepsInPrivate>(journal, "a");
    world.AddSystem<StartsAndEnds>(journal, "b");
    world.AddSystem<Updates>(journal, "c");
    world.Step(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:start", "a:fixed", "a:update", "c:update", "a:after", "b:end"}));
}

TEST(FrameLoop, TimeScaleSlowsGameTimeButNotRealTime) {
    engine::World world;
    world.SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
    EXPECT_NEAR(world.GetTime().gameTime, 0.5, 1e-6);
    EXPECT_NEAR(world.GetTime().realTime, 1.0, 1e-6);
    EXPECT_EQ(world.GetTime().frameCount, 60u);
}

}  // namespace
