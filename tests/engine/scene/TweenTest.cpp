#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/ScrambleText.h"

namespace {

constexpr double Frame = 1.0 / 60.0;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    using engine::Ease;
    for (Ease ease : {Ease::Default, Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                      Ease::InBack, Ease::OutBack, Ease::OutBounce, Ease::InOutBounce, Ease::InOutSine}) {
        EXPECT_NEAR(engine::Evaluate(ease, 0.0f), 0.0f, 1e-6f) << static_cast<int>(ease);
        EXPECT_NEAR(engine::Evaluate(ease, 1.0f), 1.0f, 1e-6f) << static_cast<int>(ease);
    }
    EXPECT_LT(engine::Evaluate(Ease::InBack, 0.3f), 0.0f);  // backs up before it goes
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::Default, 0.5f), 0.75f);  // out-quad
}

// Tweens ended every way, in and out of the step, some while others run on for ever: each
// is counted, found and advanced only while it runs, and those left run undisturbed.
TEST(Tween, TweensEndedAnyWayAreGoneAtOnceWhileTheOthersRunOn) {
    engine::World world;
    engine::NodeTweens& tweens = world.Tweens();
    engine::Node* looping = world.CreateNode("looping");
    engine::Node* early = world.CreateNode("early");
    engine::Node* late = world.CreateNode("late");
    engine::Node* doomed = world.CreateNode("doomed");
    tweens.LocalMove(*looping, {1, 0, 0}, 0.1f).SetLoops(-1).SetEase(engine::Ease::Linear);
    int earlySteps = 0;
    engine::TweenRef earlyTween = tweens.Float(*early, [] { return 0.0f; }, [&](float) { ++earlySteps; }, 1.0f, 10.0f);
    tweens.Scale(*doomed, 2.0f, 10.0f);
    // Made after the early one: when it ends, it kills the early one, whose turn has passed.
    tweens.DelayedCall(*late, 0.05f, [&] { earlyTween.Kill(); });
    for (int i = 0; i < 2; ++i) world.Step(Frame);
    EXPECT_EQ(tweens.ActiveCount(), 4);
    world.Step(Frame);  // the delayed call falls due
    EXPECT_FALSE(earlyTween.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 2);
    EXPECT_EQ(tweens.Kill(*early), 0);
    const int stepsWhenKilled = earlySteps;
    world.DestroyImmediate(doomed);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    for (int i = 0; i < 9; ++i) world.Step(Frame);
    EXPECT_EQ(earlySteps, stepsWhenKilled);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    // 12 frames of a 6-frame linear loop: back at its start, the end landed twice.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(looping->LocalPosition(), glm::vec3(0), 1e-4f)));
    EXPECT_EQ(tweens.Kill(*looping), 1);
    world.Step(Frame);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST(Tween, LandsExactlyOnItsEndInTheFrameThatCrossesItsDuration) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    const glm::vec3 end(0.1f, 0.35f, -7.3f);
    bool completed = false;
    world.Tweens().LocalMove(*node, end, 0.3f).SetEase(engine::Ease::InBack).OnComplete([&] { completed = true; });
    for (int i = 0; i < 17; ++i) world.Step(Frame);
    EXPECT_FALSE(completed);
    EXPECT_NE(node->LocalPosition(), end);
    world.Step(Frame);  // 18 frames = 0.3 s
    EXPECT_TRUE(completed);
    EXPECT_EQ(node->LocalPosition(), end);  // bit for bit, not merely near
}

TEST(Tween, LocalJumpArcsAboveTheLineAndLands) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    world.Tweens().LocalJump(*node, {0, 0.5f, 0}, 1.0f, 1, 0.3f).SetEase(engine::Ease::Linear);
    float highest = 0.0f;
    for (int i = 0; i < 18; ++i) {
        world.Step(Frame);
        highest = std::max(highest, node->LocalPosition().y);
    }
    EXPECT_GT(highest, 1.2f);  // line at 0.25 plus the arc's top of 1
    EXPECT_EQ(node->LocalPosition(), glm::vec3(0, 0.5f, 0));
}

TEST(Tween, YoyoLoopsEndOnTheStartAfterAnEvenCount) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    int completions = 0;
    world.Tweens().Scale(*node, 2.0f, 0.1f).SetLoops(2, engine::LoopType::Yoyo).OnComplete([&] { ++completions; });
    for (int i = 0; i < 6; ++i) world.Step(Frame);
    EXPECT_EQ(node->LocalScale(), glm::vec3(2.0f));
    for (int i = 0; i < 6; ++i) world.Step(Frame);
    EXPECT_EQ(node->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(completions, 1);
}

TEST(Tween, KillCompletesOnlyWhenAsked) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    int completions = 0;
    auto first = world.Tweens().LocalMove(*node, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    world.Step(Frame);
    first.Kill();
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(completions, 0);
    auto second = world.Tweens().LocalMove(*node, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    world.Step(Frame);
    second.Kill(true);
    EXPECT_EQ(node->LocalPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(completions, 1);
    world.Step(Frame);
    EXPECT_EQ(world.Tweens().ActiveCount(), 0);
}

TEST(Tween, TargetDestroyedMidwayEndsSilently) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    int completions = 0;
    auto tween = world.Tweens().Move(*node, {1, 1, 1}, 0.2f).OnComplete([&] { ++completions; });
    world.Step(Frame);
    world.DestroyImmediate(node);
    for (int i = 0; i < 20; ++i) world.Step(Frame);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST(Tween, DelayedStartReadsItsStartValueWhenItStarts) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    world.Tweens().LocalMove(*node, {1, 0, 0}, 0.1f).SetDelay(0.1f).SetEase(engine::Ease::Linear);
    world.Step(Frame);
    node->SetLocalPosition({-1, 0, 0});  // moved before the tween starts
    for (int i = 0; i < 5; ++i) world.Step(Frame);
    world.Step(Frame);  // 0.1 s of delay plus one frame of motion
    EXPECT_NEAR(node->LocalPosition().x, -1.0f + 2.0f / 6.0f, 1e-3f);
}

TEST(Tween, RealTimeDelayedCallIgnoresTheTimeScale) {
    engine::World world;
    world.SetTimeScale(0.0f);
    bool gameCalled = false;
    bool realCalled = false;
    world.Tweens().DelayedCall(0.1f, [&] { gameCalled = true; });
    world.Tweens().DelayedCall(0.1f, [&] { realCalled = true; }, engine::TimeKind::Real);
    for (int i = 0; i < 10; ++i) world.Step(Frame);
    EXPECT_FALSE(gameCalled);
    EXPECT_TRUE(realCalled);
}

TEST(Tween, PunchRotationSwingsAndReturnsToTheStart) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    node->SetLocalEulerAngles({0, 30, 0});
    const glm::quat start = node->LocalRotation();
    world.Tweens().PunchRotation(*node, {0, 0, 20}, 0.5f, 5, 1.0f);
    float largestSwing = 0.0f;
    for (int i = 0; i < 30; ++i) {
        world.Step(Frame);
        largestSwing = std::max(largestSwing, glm::angle(glm::inverse(start) * node->LocalRotation()));
    }
    EXPECT_GT(glm::degrees(largestSwing), 5.0f);
    EXPECT_EQ(node->LocalRotation(), start);
}

TEST(Tween, LocalRotateTakesTheShortWayToItsEulerAngles) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    node->SetLocalEulerAngles({0, 350, 0});
    world.Tweens().LocalRotate(*node, {0, 10, 0}, 0.2f).SetEase(engine::Ease::Linear);
    world.Step(0.1);  // halfway: through 0, not back through 180
    EXPECT_NEAR(node->LocalEulerAngles().y, 0.0f, 0.5f);
}

TEST(ScrambleText, RevealsInOrderAndKeepsTagsWhole) {
    engine::Random::Seed(5);
    const std::string text = "<b>+25</b> coins";
    EXPECT_EQ(engine::ScrambledReveal(text, 1.0f), text);
    const std::string half = engine::ScrambledReveal(text, 0.5f);
    EXPECT_EQ(half.substr(0, 7), "<b>+25<");  // first 4 of 8 visible characters as they are
    EXPECT_NE(half.find("</b>"), std::string::npos);
    EXPECT_EQ(half.size(), text.size());
    const std::string none = engine::ScrambledReveal("abc", 0.0f);
    EXPECT_EQ(none.size(), 3u);
    // A two-byte letter is one character, a '<' that opens no tag is a character too, and
    // spaces stay spaces: four hidden characters drawn, the space kept.
    const std::string mixed = "\xC3\xA9<x a";
    const std::string hidden = engine::ScrambledReveal(mixed, 0.0f);
    EXPECT_EQ(hidden.size(), 5u);
    EXPECT_EQ(hidden[3], ' ');
    EXPECT_EQ(engine::ScrambledReveal(mixed, 1.0f), mixed);
}

// At every count of revealed characters exactly the first ones show as they are, tags
// whole wherever they stand, spaces kept: the characters here are no letters, so one shown
// too many or too few is seen.
TEST(ScrambleText, ShowsExactlyTheRevealedCharactersAtEachCount) {
    const std::string text = "<b>-!</b> ?<i>#</i>%";
    const std::size_t visibleAt[] = {3, 4, 9, 10, 14, 19};  // the six characters, a space among them
    engine::Random::Seed(2);
    engine::TextReveal reveal(text);
    for (int revealed = 0; revealed <= 6; ++revealed) {
        const std::string shown = reveal.At(static_cast<float>(revealed) / 6.0f);
        ASSERT_EQ(shown.size(), text.size()) << revealed;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto* at = std::find(std::begin(visibleAt), std::end(visibleAt), i);
            const bool visible = at != std::end(visibleAt);
            const bool hidden = visible && at - std::begin(visibleAt) >= revealed && text[i] != ' ';
            if (hidden) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(shown[i]))) << revealed << " " << i;
            else EXPECT_EQ(shown[i], text[i]) << revealed << " " << i;
        }
    }
}

// A text reveal is only seen: however long it runs, the game's sequence goes on as if it had
// not, so a visual duration cannot change play. Yet the scrambled letters still follow the seed.
TEST(ScrambleText, DrawsNothingFromTheGamesGeneratorAndFollowsTheSeed) {
    engine::Random::Seed(5);
    const std::uint32_t untouched = engine::Random::Next();
    engine::Random::Seed(5);
    const std::string first = engine::ScrambledReveal("abcdefgh", 0.25f);
    for (int frame = 0; frame < 30; ++frame) engine::ScrambledReveal("abcdefgh", 0.5f);
    EXPECT_EQ(engine::Random::Next(), untouched);

    engine::Random::Seed(5);
    EXPECT_EQ(engine::ScrambledReveal("abcdefgh", 0.25f), first);
}

// A reveal shown frame after frame into its one buffer shows at each progress what a fresh
// look at that progress shows, letters drawn alike, whichever way the progress goes.
TEST(ScrambleText, ARevealShownFrameAfterFrameIsAFreshLookEachTime) {
    const std::string text = "<b>\xC3\xA9t\xC3\xA9</b> 12 <i>ok</i>";
    const float progresses[] = {0.0f, 0.3f, 0.3f, 0.9f, 1.0f, 0.5f, 0.0f};
    engine::Random::Seed(9);
    std::vector<std::string> fresh;
    for (float progress : progresses) fresh.push_back(engine::ScrambledReveal(text, progress));
    engine::Random::Seed(9);
    engine::TextReveal reveal(text);
    for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(reveal.At(progresses[i]), fresh[i]) << progresses[i];
    EXPECT_EQ(reveal.At(1.0f), text);
}

}  // namespace
