/*
 * Checks the bounds and colours of renderables and the way an animator picks, times and blends its
 * clips. The animator tests set parameters, clip lists or a carried holder, then step the world,
 * because the clip shown changes only in an update while the wanted clip can be asked for at once.
 * The last test drives two animators through one script of changes: one may sleep through steady
 * frames, the other stays awake as the reference. The scripted components there act before, after
 * or beyond the animators' own turn in the frame.
 */
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/RenderBounds.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderable.h"
#include "engine/scene/World.h"

namespace {

TEST(Renderable, RenderedBoundsFollowTheShapeSizeAndNode) {
    struct Case { engine::PrimitiveShape shape; glm::vec3 size; glm::vec3 boundsSize; };
    // Sizes are full extents, doubled here by the node's scale. A sphere takes its diameter from x
    // alone, so {1, 9, 9} gives 2 on each axis; a capsule's y is its whole height, caps included;
    // a plane ignores y and stays flat. The 9s would show up in the bounds if they were read.
    for (auto [shape, size, boundsSize] : std::initializer_list<Case>{
             {engine::PrimitiveShape::Box, {1, 2, 3}, {2, 4, 6}},
             {engine::PrimitiveShape::Sphere, {1, 9, 9}, {2, 2, 2}},
             {engine::PrimitiveShape::Capsule, {1, 2, 1}, {2, 4, 2}},
             {engine::PrimitiveShape::Plane, {4, 9, 2}, {8, 0, 4}}}) {
        engine::World world;
        engine::Node* node = world.CreateNode("Shape");
        node->SetPosition({10, 0, 0});
        node->SetLocalScale(glm::vec3(2.0f));
        auto* renderable = node->AddComponent<engine::Renderable>();
        renderable->shape = shape;
        renderable->size = size;
        const auto bounds = engine::RenderBounds(*node);
        ASSERT_TRUE(bounds);
        EXPECT_EQ(bounds->Size(), boundsSize);
        EXPECT_EQ(bounds->Center(), glm::vec3(10, 0, 0));
    }
}

TEST(Renderable, ACompositeIsTheSumOfItsChildren) {
    engine::World world;
    engine::Node* customer = world.CreateNode("Customer");
    customer->AddComponent<engine::Renderable>()->shape = engine::PrimitiveShape::Composite;
    engine::Node* body = world.CreateNode("Body", customer);
    body->SetLocalPosition({0, 1, 0});
    auto* capsule = body->AddComponent<engine::Renderable>();
    capsule->shape = engine::PrimitiveShape::Capsule;
    capsule->size = {0.6f, 2.0f, 0.6f};
    engine::Node* head = world.CreateNode("Head", customer);
    head->SetLocalPosition({0, 2.3f, 0});
    auto* sphere = head->AddComponent<engine::Renderable>();
    sphere->shape = engine::PrimitiveShape::Sphere;
    sphere->size = glm::vec3(0.6f);
    // The body is centred at 1 with height 2 and covers 0 to 2; the head is centred at 2.3 with
    // radius 0.3 and covers 2.0 to 2.6. Together they reach from 0 to 2.6, and both are 0.6 wide.
    const auto bounds = engine::RenderBounds(*customer);
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(bounds->max.y, 2.6f, 1e-5f);
    EXPECT_NEAR(bounds->Size().x, 0.6f, 1e-5f);
}

TEST(Renderable, CodeCanChangeItsOwnColour) {
    engine::World world;
    auto* a = world.CreateNode("A")->AddComponent<engine::Renderable>();
    auto* b = world.CreateNode("B")->AddComponent<engine::Renderable>();
    a->SetColour({1, 0, 0, 1});
    EXPECT_EQ(a->Colour(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b->Colour(), glm::vec4(1)) << "each renderable has its own material colour";
}

TEST(Animator, IntegerParametersRestartThePlaybackWhichRunsAtThePlaybackSpeed) {
    engine::World world;
    auto* animator = world.CreateNode("Player")->AddComponent<engine::Animator>();
    EXPECT_EQ(animator->GetInteger("state"), 0);
    animator->SetSpeed(2.0f);
    world.Step(0.1);
    EXPECT_NEAR(animator->PlaybackTime(), 0.2f, 1e-5f);
    // The parameter was never set, but an unset one reads as 0, so this counts as no change and
    // must not restart the playback.
    animator->SetInteger("state", 0);
    EXPECT_NEAR(animator->PlaybackTime(), 0.2f, 1e-5f) << "setting the same value changes nothing";
    animator->SetInteger("state", 1);
    EXPECT_EQ(animator->GetInteger("state"), 1);
    EXPECT_EQ(animator->PlaybackTime(), 0.0f);
    animator->SetSpeed(0.0f);
    world.Step(0.1);
    EXPECT_EQ(animator->PlaybackTime(), 0.0f);
}

TEST(Animator, TheStateAndTheCarriedStackChooseTheClipWhichCrossFades) {
    engine::World world;
    engine::Node* chef = world.CreateNode("Player");
    engine::Node* holder = world.CreateNode("PizzaHolder", chef);
    auto* animator = chef->AddComponent<engine::Animator>();
    animator->SetClips({"idle", "run", "sit"});
    animator->SetCarryClips({"carry_idle", "carry_run"});
    animator->carrying = holder;
    animator->blendSeconds = 0.2f;
    animator->SetSpeed(0.5f);
    animator->SetInteger("mood", 1);  // set before the state: the clip follows "state" only
    world.Step(0.1);
    EXPECT_EQ(animator->Current().clip, "idle");
    EXPECT_EQ(animator->Fade(), 1.0f) << "the first clip shows at once";
    EXPECT_NEAR(animator->Current().seconds, 0.05f, 1e-5f) << "clips play at the playback speed";

    struct Case {
        int state;
        bool carrying;
        const char* clip;
    };
    const Case cases[] = {{1, false, "run"}, {1, true, "carry_run"}, {0, true, "carry_idle"},
                          {2, true, "carry_idle"}, {2, false, "sit"},     {7, false, "idle"}};
    // The cases share one holder, so each first brings it to the wanted load: a pizza is added
    // only when it is empty. No step is needed, since WantedClip answers from the present state.
    // State 2 while carrying is past the two carry clips and gives carry_idle; state 7 gives idle
    // in the same way.
    for (const Case& c : cases) {
        animator->SetInteger("state", c.state);
        if (c.carrying && holder->Children().empty()) world.CreateNode("pizza", holder);
        // The loop ends only because DestroyImmediate takes the child out of the holder's list at
        // once.
        if (!c.carrying)
            while (!holder->Children().empty()) world.DestroyImmediate(holder->Children().front());
        EXPECT_EQ(animator->WantedClip(), c.clip) << c.state << " " << c.carrying;
    }
    // A value past the end of its list plays the list's first clip (state 2 while carrying).
    // Only updates change the clip: the last one showed idle, which the run now fades from.
    animator->SetInteger("state", 1);
    world.Step(0.1);
    EXPECT_EQ(animator->Current().clip, "run");
    EXPECT_EQ(animator->Previous().clip, "idle");
    // The blend runs on the frame's delta, not at the playback speed: 0.1 of 0.2 seconds is 0.5,
    // where the speed of 0.5 would have made it 0.25.
    EXPECT_NEAR(animator->Fade(), 0.5f, 1e-4f);
    world.Step(0.1);
    EXPECT_EQ(animator->Fade(), 1.0f);
}

// The clip is chosen again only when what chooses it changed: each of those changes shows
// at the next update, and one that asks for the clip already playing lets it play on.
TEST(Animator, EveryChangeOfWhatChoosesTheClipShowsAtTheNextUpdate) {
    struct Case {
        const char* what;
        void (*change)(engine::World&, engine::Animator&, engine::Node& holder);
        const char* clip;
        bool restarted;  // the clip starts from 0, fading from the one before
    };
    const Case cases[] = {
        {"clips replaced", [](engine::World&, engine::Animator& a, engine::Node&) { a.SetClips({"wait", "run"}); },
         "wait", true},
        {"carry clips replaced while carrying",
         [](engine::World& world, engine::Animator& a, engine::Node& holder) {
             // The extra step lets carry_idle start playing first, so that replacing the list
             // changes a clip already on show.
             world.CreateNode("pizza", &holder);
             world.Step(0.1);
             a.SetCarryClips({"hold", "carry_run"});
         },
         "hold", true},
        {"carrying pointed at a holder with something on it",
         [](engine::World& world, engine::Animator& a, engine::Node&) {
             // This holder stands outside the chef's own nodes: what is carried need not be a
             // child of the animator's node.
             engine::Node* other = world.CreateNode("other holder");
             world.CreateNode("pizza", other);
             a.carrying = other;
         },
         "carry_idle", true},
        {"the holder destroyed while carrying",
         [](engine::World& world, engine::Animator&, engine::Node& holder) {
             world.CreateNode("pizza", &holder);
             world.Step(0.1);
             // Nobody clears the animator's carrying here. A destroyed holder must count as
             // carrying nothing, which brings back the plain clips.
             world.DestroyImmediate(&holder);
         },
         "idle", true},
        {"a state past the end of the list, which plays its first clip",
         [](engine::World&, engine::Animator& a, engine::Node&) { a.SetInteger("state", 5); }, "idle", false},
        {"the state changed and back before the update",
         [](engine::World&, engine::Animator& a, engine::Node&) {
             // Both calls change the parameter, yet the clip's own time must run on, because the
             // update finds the same clip wanted as before.
             a.SetInteger("state", 1);
             a.SetInteger("state", 0);
         },
         "idle", false},
    };
    for (const Case& c : cases) {
        engine::World world;
        engine::Node* chef = world.CreateNode("Player");
        engine::Node* holder = world.CreateNode("PizzaHolder", chef);
        auto* animator = chef->AddComponent<engine::Animator>();
        animator->SetClips({"idle", "run"});
        animator->SetCarryClips({"carry_idle", "carry_run"});
        animator->carrying = holder;
        world.Step(0.1);
        c.change(world, *animator, *holder);
        // Read after the change, since some changes step the world themselves, and copied, since
        // the next step may replace the clip.
        const std::string before = animator->Current().clip;
        const float played = animator->Current().seconds;
        world.Step(0.1);
        EXPECT_EQ(animator->Current().clip, c.clip) << c.what;
        EXPECT_EQ(animator->WantedClip(), c.clip) << c.what;
        if (c.restarted) {
            EXPECT_EQ(animator->Previous().clip, before) << c.what;
            EXPECT_NEAR(animator->Current().seconds, 0.1f, 1e-5f) << c.what;
        } else {
            // The clip that plays on has had two updates, 0.1 + 0.1 = 0.2 seconds, while a
            // restarted one has had only the 0.1 of the last step.
            EXPECT_NEAR(animator->Current().seconds, played + 0.1f, 1e-5f) << c.what;
            EXPECT_EQ(animator->Fade(), 1.0f) << c.what;
        }
    }
}

// Runs `act` with the frame's number in each Update, or in each AfterUpdate.
class Script final : public engine::Component {
public:
    // Must be set before the first step: it is called unchecked, and an empty std::function
    // throws.
    std::function<void(std::uint64_t frame)> act;
    bool afterUpdate = false;

protected:
    void Update() override {
        if (!afterUpdate) act(GetWorld().GetTime().frameCount);
    }
    void AfterUpdate() override {
        if (afterUpdate) act(GetWorld().GetTime().frameCount);
    }
};

// An animator with nothing to change sleeps through its frames and makes them up when read
// or woken. Beside one that never sleeps (it watches a carried stack, which is never told),
// driven alike from before and after both in the frame and after the updates, through
// changes of state, speed, delta, time scale and activity, it must read the same to the
// bit, whether read every frame or seldom.
TEST(Animator, OneThatSleepsThroughSteadyFramesReadsAsOneUpdatedEveryFrame) {
    for (const bool readEveryFrame : {true, false}) {
        engine::World world;
        // Creation order is update order, so this script acts before both animators in a frame and
        // the late one after both. Creating these nodes in another order would change what the
        // test covers.
        auto* early = world.CreateNode("early")->AddComponent<Script>();
        engine::Node* crowd = world.CreateNode("crowd");
        auto* steady = world.CreateNode("steady", crowd)->AddComponent<engine::Animator>();
        auto* watching = world.CreateNode("watching", crowd)->AddComponent<engine::Animator>();
        auto* late = world.CreateNode("late")->AddComponent<Script>();
        auto* after = world.CreateNode("after")->AddComponent<Script>();
        after->afterUpdate = true;
        for (engine::Animator* animator : {steady, watching}) {
            animator->SetClips({"idle", "run", "sit"});
            animator->blendSeconds = 0.1f;
            animator->SetSpeed(0.8f);
        }
        // Having carry clips is the one difference in setup between the two animators, and it is
        // what keeps this one awake.
        watching->SetCarryClips({"carry_idle"});  // carrying nothing: the same clips
        auto both = [&](auto change) {
            change(*steady);
            change(*watching);
        };
        auto state = [&](int value) { both([value](engine::Animator& a) { a.SetInteger("state", value); }); };
        auto speed = [&](float value) { both([value](engine::Animator& a) { a.SetSpeed(value); }); };
        // Changes made here still reach the animators in the same frame. State 1 at frame 320 is
        // undone at 321 by the late script, in the middle of a blend that lasts six frames of
        // 1/60.
        early->act = [&](std::uint64_t frame) {
            if (frame == 5 || frame == 320) state(1);
            if (frame == 80) speed(0.5f);
            if (frame == 170) crowd->SetActive(true);
            if (frame == 330) both([](engine::Animator& a) { a.SetClips({"wait", "run"}); });
        };
        late->act = [&](std::uint64_t frame) {
            if (frame == 40) state(2);
            // Both animators have had their turn in frame 150 and get the next one in frame 170,
            // when the early script switches them on. Frames 151 to 169 pass without an update,
            // and the sleeper must not make them up.
            if (frame == 150) crowd->SetActive(false);
            if (frame == 321) state(0);
            if (frame == 350) speed(2.0f);
            if (frame == 360) both([](engine::Animator& a) { a.SetInteger("mood", 3); });
        };
        after->act = [&](std::uint64_t frame) {
            if (frame == 120) state(0);
            // Set after the updates of frame 380 and lifted after those of 390, so ten updates run
            // at speed 0.
            if (frame == 380) speed(0.0f);
            if (frame == 390) speed(1.0f);
        };
        int asleep = 0;
        // Counting from 1 keeps this number equal to the world's frameCount, which the scripts
        // compare with. Frames 201 to 230 are twice as long, and frames 261 to 300 run at half the
        // time scale.
        for (std::uint64_t frame = 1; frame <= 420; ++frame) {
            world.SetTimeScale(frame > 260 && frame <= 300 ? 0.5f : 1.0f);
            world.Step(frame > 200 && frame <= 230 ? 1.0 / 30.0 : 1.0 / 60.0);
            if (steady->Asleep()) ++asleep;
            // When read seldom, the animators are compared only at frames 97, 194, 291, 388 and
            // 420, which leaves the sleeper long stretches to make up in one go.
            if (!readEveryFrame && frame % 97 != 0 && frame != 420) continue;
            const std::string when = "frame " + std::to_string(frame) + (readEveryFrame ? ", read every frame" : "");
            // The comparisons are exact on purpose, floats included. Making up n frames by a
            // single multiplication could round differently from n separate additions, and that
            // would fail here.
            EXPECT_EQ(steady->Current().clip, watching->Current().clip) << when;
            EXPECT_EQ(steady->Current().seconds, watching->Current().seconds) << when;
            EXPECT_EQ(steady->Previous().clip, watching->Previous().clip) << when;
            EXPECT_EQ(steady->Previous().seconds, watching->Previous().seconds) << when;
            EXPECT_EQ(steady->PlaybackTime(), watching->PlaybackTime()) << when;
            EXPECT_EQ(steady->Fade(), watching->Fade()) << when;
        }
        // Without this check the test would also pass if the steady animator never slept at all.
        EXPECT_GT(asleep, 300) << "the steady one slept through most frames";
        EXPECT_FALSE(watching->Asleep());
    }
}

}  // namespace
