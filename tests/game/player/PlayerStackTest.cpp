/*
 * Exercises the player's carried stack: where items come to rest, what taking and refusing do, and
 * when the full-stack warning rises, goes and moves. The tests build a PlayerScene, fill the stack
 * through Offer or GetPizza, advance the world by frames, and read node transforms, recorded
 * sounds and impulses, and the player's public fields. The warning is state kept between calls:
 * GetPizza, GetLastPizza, IsHoldPizza and IsHoldBox can change it as a side effect, so the order
 * of looks and takes decides what a test sees.
 */
#include <functional>
#include <initializer_list>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "PlayerScene.h"
#include "game/player/Player.h"
#include "game/services/SoundClips.h"

namespace {

using player_test::Frame;
using player_test::PlayerScene;

// Counts the Play entries alone, so other recorded audio actions do not disturb a comparison of
// before and after. The count runs from the last ClearEntries.
std::size_t Plays(PlayerScene& scene) {
    std::size_t plays = 0;
    for (const auto& entry : scene.Audio().Entries()) {
        if (entry.action == engine::RecordingAudioSystem::Entry::Action::Play) ++plays;
    }
    return plays;
}

/// Takes the top item off as a table does: looks at it, then makes it its own.
void TakeOne(PlayerScene& scene, engine::Node& taker) {
    // The look must come before the take: the player judges the warning while the item is still on
    // the stack, and does not notice the new parent until its next look.
    engine::Node* top = scene.player->GetLastPizza();
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
    ASSERT_TRUE(top);
    top->SetParent(&taker, true);
}

TEST(PlayerStack, PizzasStackFiveCentimetresApartAndBoxesTen) {
    struct Case { bool isBox; float height; };
    for (auto [isBox, height] : std::initializer_list<Case>{{false, 0.05f}, {true, 0.1f}}) {
        PlayerScene scene({.screens = false});
        scene.Offer(4, isBox);
        scene.Run(0.4);
        ASSERT_EQ(scene.player->HolderPizza(), 4);
        // Places count from one, so the first item already rests one step above the stack node.
        // The fourth pizza lies at 0.05 * 4 = 0.2 and the fourth box at 0.1 * 4 = 0.4.
        for (int k = 1; k <= 4; ++k) {
            const engine::Node* item = scene.stack->Child(k - 1);
            EXPECT_NEAR(glm::distance(item->LocalPosition(), glm::vec3(0.0f, height * k, 0.0f)), 0.0f, 1e-5f)
                << "item " << k << (isBox ? " box" : " pizza");
            EXPECT_EQ(item->LocalRotation(), glm::quat(1, 0, 0, 0));
        }
        EXPECT_EQ(scene.player->IsHoldPizza(), !isBox);
        EXPECT_EQ(scene.player->IsHoldBox(), isBox);
        EXPECT_FALSE(scene.player->HasMaxPizza());
    }
}

TEST(PlayerStack, AnOfferedItemJumpsAMetreHighFromWhereItLayAndLandsInAThirdOfASecond) {
    PlayerScene scene({.screens = false});
    engine::Node* pizza = scene.Item(false, {2.0f, 0.0f, 2.0f});
    // The quarter turn gives the item a rotation to lose; without it the check for a straight item
    // would prove nothing.
    pizza->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    scene.player->GetPizza(pizza, false);
    EXPECT_EQ(pizza->Parent(), scene.stack);
    // Changing the parent keeps the world position, so the jump starts where the item lay and not
    // at the stack.
    EXPECT_NEAR(glm::distance(pizza->Position(), glm::vec3(2.0f, 0.0f, 2.0f)), 0.0f, 1e-5f);
    EXPECT_EQ(pizza->LocalRotation(), glm::quat(1, 0, 0, 0)) << "turned straight at once";
    // Read after GetPizza, because the start has to be in the stack's local space, the same space
    // as the resting place.
    const glm::vec3 start = pizza->LocalPosition();
    const glm::vec3 place(0.0f, 0.05f, 0.0f);
    // Nine of the eighteen frames bring the item to the middle of its jump: x is halfway between
    // start and place, and y is the mean of both heights plus the one metre of the arc.
    for (int frame = 0; frame < 9; ++frame) scene.world.Step(Frame);
    EXPECT_NEAR(pizza->LocalPosition().y, (start.y + place.y) / 2.0f + 1.0f, 0.02f) << "at the top of its arc";
    EXPECT_NEAR(pizza->LocalPosition().x, (start.x + place.x) / 2.0f, 0.02f) << "linear along the way";
    for (int frame = 0; frame < 9; ++frame) scene.world.Step(Frame);
    EXPECT_EQ(pizza->LocalPosition(), place);
}

TEST(PlayerStack, AnItemTakenWhileStillMovingStaysOnTheStack) {
    PlayerScene scene({.screens = false});
    engine::Node* pizza = scene.Item(false);
    scene.world.Tweens().LocalMove(*pizza, {-5.0f, 0.0f, -5.0f}, 2.0f);  // its machine was still sliding it
    // Half a second into a slide of two leaves 1.5 s of it to run at the moment the player takes
    // the item.
    scene.Run(0.5);
    scene.player->GetPizza(pizza, false);
    // Two seconds outlast the rest of the slide, so a tween that survived the take would have
    // dragged the item off its place by now.
    scene.Run(2.0);
    EXPECT_EQ(pizza->LocalPosition(), glm::vec3(0.0f, 0.05f, 0.0f));
}

TEST(PlayerStack, AnAcceptedItemSoundsVibratesAndCountsAnInterstitialOpportunity) {
    PlayerScene scene;
    // Drops whatever was recorded while the scene was built, so the three plays counted below
    // belong to the three items.
    scene.Audio().ClearEntries();
    scene.Offer(3);
    ASSERT_EQ(Plays(scene), 3u);
    for (const auto& entry : scene.Audio().Entries()) EXPECT_EQ(entry.clip, FindSoundClip("Thump")->name) << "PUT";
    EXPECT_EQ(scene.Haptics().Impulses().size(), 3u);
    EXPECT_EQ(scene.ads->CounterInterstitial, 3);
}

TEST(PlayerStack, AFullStackRefusesTheItemShowsTheWarningAndStaysSilent) {
    PlayerScene scene;
    scene.Offer(10);
    EXPECT_TRUE(scene.player->HasMaxPizza());
    EXPECT_FALSE(scene.player->MaxWarning) << "filling up to the limit shows nothing by itself";
    EXPECT_FALSE(scene.player->MaxText->ActiveSelf());
    // Taken after ten accepted items and before the eleventh, so equal counts later show that a
    // refusal adds no sound and no impulse.
    const std::size_t plays = Plays(scene);
    const std::size_t impulses = scene.Haptics().Impulses().size();

    engine::Node* extra = scene.Item(false, {3.0f, 0.0f, -1.0f});
    scene.player->GetPizza(extra, false);
    EXPECT_EQ(extra->Parent(), nullptr);
    EXPECT_EQ(extra->Position(), glm::vec3(3.0f, 0.0f, -1.0f));
    EXPECT_EQ(scene.player->HolderPizza(), 10);
    EXPECT_TRUE(scene.player->MaxWarning);
    EXPECT_TRUE(scene.player->MaxText->ActiveSelf());
    EXPECT_EQ(Plays(scene), plays);
    EXPECT_EQ(scene.Haptics().Impulses().size(), impulses);
    // The refused item is not an interstitial opportunity: the counter stays at the ten accepted
    // ones.
    EXPECT_EQ(scene.ads->CounterInterstitial, 10);
}

TEST(PlayerStack, TheWarningStaysForTheFirstTakeFromAFullStackAndGoesAtTheSecond) {
    PlayerScene scene;
    // Ten places for eleven offers: the last one is refused, and that refusal raises the warning.
    scene.Offer(11);
    ASSERT_TRUE(scene.player->MaxWarning);
    engine::Node* table = scene.world.CreateNode("Table");
    TakeOne(scene, *table);
    EXPECT_TRUE(scene.player->MaxWarning) << "judged while the stack was still full";
    EXPECT_TRUE(scene.player->MaxText->ActiveSelf());
    // The first take looked at ten items and found the stack full; this one looks at nine and
    // clears the warning, then leaves eight.
    TakeOne(scene, *table);
    EXPECT_FALSE(scene.player->MaxWarning);
    EXPECT_FALSE(scene.player->MaxText->ActiveSelf());
    EXPECT_EQ(scene.player->HolderPizza(), 8);
}

TEST(PlayerStack, EveryLookAtAFullStackShowsTheWarning) {
    // The return values are ignored on purpose: what is tested is the side effect these three
    // queries share.
    const std::function<void(Player&)> looks[] = {[](Player& player) { player.GetLastPizza(); },
                                                  [](Player& player) { player.IsHoldPizza(); },
                                                  [](Player& player) { player.IsHoldBox(); }};
    for (const auto& look : looks) {
        // A fresh scene for each look, since a warning raised by one query would hide whether the
        // next raises it too.
        PlayerScene scene;
        scene.Offer(10);
        ASSERT_FALSE(scene.player->MaxWarning);
        look(*scene.player);
        EXPECT_TRUE(scene.player->MaxWarning);
        EXPECT_TRUE(scene.player->MaxText->ActiveSelf());
    }
}

TEST(PlayerStack, AnEmptyStackHoldsNothingAndLeavesTheWarningAsItWas) {
    PlayerScene scene;
    EXPECT_EQ(scene.player->HolderPizza(), 0);
    EXPECT_FALSE(scene.player->HasMaxPizza());
    EXPECT_FALSE(scene.player->IsHoldPizza());
    EXPECT_FALSE(scene.player->IsHoldBox());
    EXPECT_EQ(scene.player->GetLastPizza(), nullptr);

    // Emptied behind its back while the warning shows: looking at nothing changes nothing.
    scene.Offer(11);
    engine::Node* table = scene.world.CreateNode("Table");
    while (scene.stack->ChildCount() > 0) scene.stack->Child(0)->SetParent(table, true);
    // With nothing on the stack the queries answer null or false and do not judge the warning
    // again, so MaxWarning alone does not prove that the stack is full.
    EXPECT_EQ(scene.player->GetLastPizza(), nullptr);
    EXPECT_FALSE(scene.player->IsHoldPizza());
    EXPECT_TRUE(scene.player->MaxWarning);
}

TEST(PlayerStack, TheWarningFollowsTheHeadOnScreenAndRestsWhenHidden) {
    PlayerScene scene;
    scene.Offer(11);
    scene.world.Step(Frame);
    engine::Node& label = *scene.player->MaxText;
    // Evaluated anew at each call because head and camera both move; the label's world position is
    // in screen pixels and can be compared directly.
    auto onScreen = [&scene] { return glm::vec2(scene.camera->WorldToScreenPoint(scene.head->Position())); };
    EXPECT_NEAR(glm::distance(glm::vec2(label.Position()), onScreen()), 0.0f, 1e-3f);
    const glm::vec2 before = onScreen();

    scene.manager->OnGameStartEvent();
    scene.Touch();
    scene.DragTo(player_test::Centre + glm::vec2(200.0f, 0.0f));
    scene.Run(0.3);
    // Makes sure the head really moved on screen, by more than 10 pixels; otherwise a label that
    // never moved would pass the next check.
    EXPECT_GT(glm::distance(onScreen(), before), 10.0f);
    EXPECT_NEAR(glm::distance(glm::vec2(label.Position()), onScreen()), 0.0f, 1e-3f);

    engine::Node* table = scene.world.CreateNode("Table");
    TakeOne(scene, *table);
    TakeOne(scene, *table);
    // The finger is still down here, so the label is left alone while the drag goes on, not merely
    // because the scene is still.
    const glm::vec3 rested = label.Position();
    scene.Run(0.3);
    EXPECT_EQ(label.Position(), rested);
}

// A still carrier under a still camera leaves its label where it is: whatever moves the
// head on screen, or the label, must bring it back over the head at the next frame.
TEST(PlayerStack, AShowingWarningFollowsEveryChangeOfWhereTheHeadIsOnScreen) {
    // One change and its name for the failure message. The lambdas capture nothing, which lets
    // them convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*change)(PlayerScene& scene);
    };
    for (const auto& c : std::initializer_list<Case>{
             {"head moved", [](PlayerScene& s) { s.head->SetLocalPosition({0.5f, 2.5f, 0.0f}); }},
             {"player moved", [](PlayerScene& s) { s.body->SetPosition({1.0f, 0.0f, 1.0f}); }},
             {"camera moved", [](PlayerScene& s) { s.camera->GetNode()->SetPosition({2.0f, 12.0f, -8.0f}); }},
             {"camera turned", [](PlayerScene& s) { s.camera->GetNode()->LookAt({1.0f, 0.0f, 1.0f}); }},
             {"field of view", [](PlayerScene& s) { s.camera->SetFieldOfView(40.0f); }},
             {"screen size", [](PlayerScene& s) { s.world.SetScreenSize({720.0f, 1280.0f}); }},
             {"label moved", [](PlayerScene& s) { s.player->MaxText->SetLocalPosition({10.0f, 20.0f, 0.0f}); }},
             {"labels' parent moved", [](PlayerScene& s) { s.labels->SetLocalPosition({30.0f, -40.0f, 0.0f}); }},
             {"another anchor", [](PlayerScene& s) {
                  engine::Node* hand = s.world.CreateNode("Hand", s.body);
                  hand->SetLocalPosition({0.6f, 1.5f, 0.0f});
                  // Swaps the anchor itself, so a position remembered from the old head would
                  // leave the label in the wrong place.
                  s.player->MaxTransform = hand;
              }},
         }) {
        PlayerScene scene;
        scene.Offer(11);
        scene.Run(0.5);
        engine::Node& label = *scene.player->MaxText;
        ASSERT_TRUE(scene.player->MaxWarning) << c.what;
        auto onScreen = [&scene] {
            // Goes through MaxTransform and not scene.head, so the case with another anchor is
            // measured against the hand.
            return glm::vec2(scene.camera->WorldToScreenPoint(scene.player->MaxTransform->Position()));
        };
        const glm::vec2 before = onScreen();
        // The label must sit over the head before the change, so that a failure afterwards can be
        // blamed on the change.
        ASSERT_NEAR(glm::distance(glm::vec2(label.Position()), before), 0.0f, 1e-3f) << c.what;
        c.change(scene);
        // Exactly one frame: a label that lags a frame behind fails.
        scene.world.Step(Frame);
        EXPECT_NEAR(glm::distance(glm::vec2(label.Position()), onScreen()), 0.0f, 1e-3f) << c.what;
    }
}

}  // namespace
