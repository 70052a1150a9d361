#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

// The tweens live in slots that a new tween takes over once the old one has ended; these
// check that nothing of an ended tween reaches the next one in its slot, and the order
// rules while tweens end and start from within the step.

namespace {

constexpr double Frame = 1.0 / 60.0;

// A reference to an ended tween whose slot serves another stays ended: it can neither see,
// configure nor kill the new one, and the new one starts from its own values.
TEST(TweenSlots, AReferenceToAnEndedTweenNeverReachesTheNextInItsSlot) {
    engine::World world;
    engine::NodeTweens& tweens = world.Tweens();
    engine::Node* first = world.CreateNode("first");
    engine::Node* second = world.CreateNode("second");
    engine::TweenRef ended = tweens.LocalMove(*first, {1, 0, 0}, 0.05f).SetLoops(2, engine::LoopType::Yoyo);
    for (int i = 0; i < 8; ++i) world.Step(Frame);  // ended and let go of
    EXPECT_FALSE(ended.IsActive());

    second->SetLocalPosition({0, 5, 0});
    int completions = 0;
    engine::TweenRef next = tweens.LocalMove(*second, {0, 6, 0}, 0.1f).SetEase(engine::Ease::Linear).OnComplete([&] {
        ++completions;
    });
    ended.SetEase(engine::Ease::InBack).SetLoops(3).SetDelay(1.0f).OnComplete([&] { completions += 100; });
    ended.Kill(true);
    EXPECT_FALSE(ended.IsActive());
    EXPECT_TRUE(next.IsActive());
    world.Step(Frame);
    // Its own start read, not the start or the yoyo direction left in the slot.
    EXPECT_NEAR(second->LocalPosition().y, 5.0f + 1.0f / 6.0f, 1e-4f);
    for (int i = 0; i < 5; ++i) world.Step(Frame);
    EXPECT_EQ(second->LocalPosition(), glm::vec3(0, 6, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(first->LocalPosition(), glm::vec3(0));
}

// Kill(target) finds a target's tweens through a chain kept per target: a tween that ended
// in the middle of the chain leaves it, a slot taken over by another target's tween moves
// to that target's chain, and a killed target's new tweens start a chain of their own.
TEST(TweenSlots, KillingATargetFindsExactlyItsRunningTweens) {
    engine::World world;
    engine::NodeTweens& tweens = world.Tweens();
    engine::Node* a = world.CreateNode("a");
    engine::Node* b = world.CreateNode("b");
    tweens.LocalMove(*a, {1, 0, 0}, 1.0f);
    tweens.Scale(*a, 2.0f, 0.02f);  // ends first, between the others
    tweens.LocalRotate(*a, {0, 90, 0}, 1.0f);
    world.Step(Frame);
    world.Step(Frame);
    tweens.LocalMove(*b, {0, 0, 1}, 1.0f);  // takes over the ended scale's slot
    EXPECT_EQ(tweens.Kill(*a), 2);
    EXPECT_EQ(tweens.Kill(*a), 0);
    world.Step(Frame);
    engine::TweenRef again = tweens.LocalMove(*a, {2, 0, 0}, 1.0f);
    EXPECT_EQ(tweens.Kill(*b), 1);
    EXPECT_TRUE(again.IsActive());
    EXPECT_EQ(tweens.Kill(*a), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// What callbacks do from within the step: a tween killed before its turn does not move,
// one made there waits for the next frame, and Kill(target, complete) leaves alone the
// tweens the completions start on the same target.
TEST(TweenSlots, CallbacksInTheStepKillAndStartTweensInOrder) {
    engine::World world;
    engine::NodeTweens& tweens = world.Tweens();
    engine::Node* item = world.CreateNode("item");
    engine::Node* other = world.CreateNode("other");
    std::vector<std::string> calls;
    engine::TweenRef later;
    engine::TweenRef made;
    tweens.DelayedCall(0.05f, [&] {
        calls.push_back("due");
        later.Kill();
        made = tweens.LocalMove(*other, {3, 0, 0}, 0.1f).SetEase(engine::Ease::Linear);
    });
    later = tweens.LocalMove(*item, {1, 0, 0}, 1.0f).OnComplete([&] { calls.push_back("later"); });
    world.Step(Frame);
    world.Step(Frame);
    const glm::vec3 before = item->LocalPosition();
    world.Step(Frame);  // the call falls due before the move's turn
    EXPECT_EQ(item->LocalPosition(), before);
    EXPECT_FALSE(later.IsActive());
    EXPECT_TRUE(made.IsActive());
    EXPECT_EQ(other->LocalPosition(), glm::vec3(0));  // made in the step: moves from the next
    world.Step(Frame);
    EXPECT_NEAR(other->LocalPosition().x, 0.5f, 1e-4f);

    // Each completion hands the item on with a new tween of its own.
    int handed = 0;
    for (int i = 0; i < 3; ++i) {
        tweens.LocalJump(*item, {0, 1, 0}, 1.0f, 1, 0.3f).OnComplete([&] {
            ++handed;
            tweens.LocalMove(*item, {0, 2, 0}, 0.3f);
        });
    }
    EXPECT_EQ(tweens.Kill(*item, true), 3);
    EXPECT_EQ(handed, 3);
    EXPECT_EQ(item->LocalPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(tweens.Kill(*item), 3);
    EXPECT_EQ(calls, std::vector<std::string>{"due"});
}

// A delay set on a running tween holds it again, as long as that delay: the flag the step
// tests instead of comparing the times follows every change of the delay.
TEST(TweenSlots, ADelaySetWhileRunningHoldsTheTweenAgain) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    engine::TweenRef tween =
        world.Tweens().LocalMove(*node, {1, 0, 0}, 0.2f).SetEase(engine::Ease::Linear);
    world.Step(Frame);
    const float moved = node->LocalPosition().x;
    EXPECT_GT(moved, 0.0f);
    tween.SetDelay(0.05f);
    for (int i = 0; i < 2; ++i) world.Step(Frame);  // held, not even shown
    EXPECT_EQ(node->LocalPosition().x, moved);
    world.Step(Frame);  // the delay is over at the end of this frame
    EXPECT_NEAR(node->LocalPosition().x, moved, 1e-5f);
    world.Step(Frame);
    EXPECT_NEAR(node->LocalPosition().x, 2.0f / 12.0f, 1e-4f);
}

// A tween of no length (or a negative one) lands on its end in its first frame; looping,
// it plays one leg a frame rather than spinning.
TEST(TweenSlots, ATweenOfNoLengthPlaysOneLegAFrame) {
    for (float seconds : {0.0f, -1.0f}) {
        engine::World world;
        engine::Node* node = world.CreateNode();
        int completions = 0;
        world.Tweens().LocalMove(*node, {2, 0, 0}, seconds).SetLoops(3, engine::LoopType::Yoyo).OnComplete([&] {
            ++completions;
        });
        const float expected[] = {2.0f, 0.0f, 2.0f};
        for (float x : expected) {
            world.Step(Frame);
            EXPECT_EQ(node->LocalPosition().x, x) << seconds;
        }
        EXPECT_EQ(completions, 1) << seconds;
        bool called = false;
        world.Tweens().DelayedCall(seconds, [&] { called = true; });
        world.Step(Frame);
        EXPECT_TRUE(called) << seconds;
    }
}

}  // namespace
