/*
 * Checks how a screen group's alpha and flags reach what lies beneath it, and how a button's tint
 * keeps up with them. Time passes only through World::Step, so a fade or a tint is read after a
 * chosen number of fixed steps. The two tint tests are table driven: each case gets a fresh scene,
 * lets the button settle, applies one change through a function pointer, steps one frame and
 * compares the tinted image with the colour the button itself reports. The last test covers the
 * range of an image's fill amount.
 */
#include <initializer_list>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Image.h"

namespace {

TEST(ScreenGroup, ShowSetsTheFlagsAtOnceAndFadesTheAlphaIn) {
    engine::World world;
    auto* group = world.CreateNode("Screen")->AddComponent<engine::ScreenGroup>();
    // Hidden first so that the fade has zero to rise from.
    group->Hide();
    group->Show(0.5f);
    EXPECT_TRUE(group->Interactable());
    EXPECT_TRUE(group->blocksInput);
    EXPECT_EQ(group->Alpha(), 0.0f);
    // 12 steps of 0.02 s make 0.24 s, about half the fade; only the open range is checked, so the
    // shape of the curve is left free.
    for (int frame = 0; frame < 12; ++frame) world.Step(0.02);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    // 14 more steps bring the total to 0.52 s, just past the 0.5 s fade, so the alpha must be
    // exactly one.
    for (int frame = 0; frame < 14; ++frame) world.Step(0.02);
    EXPECT_EQ(group->Alpha(), 1.0f);
}

TEST(ScreenGroup, HideClearsEverythingAtOnceAndStopsAFadeIn) {
    engine::World world;
    auto* group = world.CreateNode("Screen")->AddComponent<engine::ScreenGroup>();
    group->Hide();
    group->Show(0.5f);
    world.Step(0.1);
    group->Hide();
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(group->Interactable());
    EXPECT_FALSE(group->blocksInput);
    // 0.6 s is longer than the whole fade, so one still running after Hide would have raised the
    // alpha by now.
    for (int frame = 0; frame < 30; ++frame) world.Step(0.02);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST(ScreenGroup, NestedGroupsMultiplyAlphaAndAllMustAgreeOnTheFlags) {
    engine::World world;
    engine::Node* outer = world.CreateNode("Outer");
    engine::Node* inner = world.CreateNode("Inner", outer);
    auto* outerGroup = outer->AddComponent<engine::ScreenGroup>();
    auto* innerGroup = inner->AddComponent<engine::ScreenGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    auto* image = inner->AddComponent<engine::Image>();
    image->SetColour({1, 1, 1, 0.8f});
    // 0.5 from the outer group times 0.5 from the inner times the image's own 0.8 gives 0.2.
    EXPECT_FLOAT_EQ(image->DisplayColour().a, 0.2f);
    // Only the outer flag is cleared: the inner group still has its own set, yet a node below both
    // counts as closed. A node with no group above it stays interactable, and blocking input is a
    // separate flag that this leaves alone.
    outerGroup->SetInteractable(false);
    EXPECT_FALSE(engine::ScreenGroup::InteractableAt(*inner));
    EXPECT_TRUE(engine::ScreenGroup::InteractableAt(*world.CreateNode("Elsewhere")));
    EXPECT_TRUE(engine::ScreenGroup::BlocksInputAt(*inner));
}

// Buttons keep the groups above them between frames; whatever changes what lies above a
// button must show in its tint at the next frame, and undoing it too.
TEST(ScreenGroup, AButtonsTintFollowsEveryChangeToTheGroupsAboveIt) {
    // Members are initialised in the order they are declared, so the world must come first and
    // each parent before its children.
    struct Scene {
        engine::World world;
        engine::Node* closed = world.CreateNode("Closed");
        engine::Node* screen = world.CreateNode("Screen");
        engine::Node* panel = world.CreateNode("Panel", screen);
        engine::Node* node = world.CreateNode("Buy", panel);
        engine::ScreenGroup* group = screen->AddComponent<engine::ScreenGroup>();
        engine::ScreenGroup* switchedOff = panel->AddComponent<engine::ScreenGroup>();
        engine::Button* button = nullptr;
        engine::ScreenGroup* added = nullptr;
        Scene() {
            closed->AddComponent<engine::ScreenGroup>()->SetInteractable(false);
            switchedOff->SetInteractable(false);
            // This group's flag is already off, but being disabled it must not count; enabling it
            // is what closes the button in one of the cases.
            switchedOff->SetEnabled(false);
            node->AddComponent<engine::Image>();
            button = node->AddComponent<engine::Button>();
        }
    };
    struct Case {
        const char* what;
        // Called with closing true and then false on the same scene. The lambdas capture nothing,
        // as a plain function pointer requires, so whatever the undo needs is kept in Scene, as
        // `added` is.
        void (*change)(Scene& scene, bool closing);
    };
    for (const auto& c : std::initializer_list<Case>{
             {"group's flag", [](Scene& s, bool closing) { s.group->SetInteractable(!closing); }},
             {"disabled group enabled", [](Scene& s, bool closing) { s.switchedOff->SetEnabled(closing); }},
             {"group made above", [](Scene& s, bool closing) {
                  if (closing) {
                      s.added = s.panel->AddComponent<engine::ScreenGroup>();
                      s.added->SetInteractable(false);
                  } else {
                      s.world.DestroyImmediate(s.added);
                  }
              }},
             {"button moved under a closed screen", [](Scene& s, bool closing) {
                  s.node->SetParent(closing ? s.closed : s.panel);
              }},
             {"ancestor moved under a closed screen", [](Scene& s, bool closing) {
                  // The button's own parent stays the same here; the change happens one level
                  // higher, and the button must still notice it.
                  s.panel->SetParent(closing ? s.closed : s.screen);
              }},
         }) {
        Scene scene;
        // Run before the change so that the button already holds its groups from earlier frames
        // and has to let go of them.
        for (int frame = 0; frame < 2; ++frame) scene.world.Step(0.02);
        ASSERT_TRUE(scene.button->CanBePressed()) << c.what;
        for (bool closing : {true, false}) {
            c.change(scene, closing);
            scene.world.Step(0.02);
            EXPECT_EQ(scene.button->CanBePressed(), !closing) << c.what;
            const glm::vec4 expected = closing ? scene.button->DisabledColour() : scene.button->NormalColour();
            EXPECT_EQ(scene.button->TargetImage()->Tint(), expected) << c.what << (closing ? " closing" : " opening");
            // A frame with nothing changed, so that the undo also meets a button that has settled.
            scene.world.Step(0.02);
        }
    }
}

// A button sleeps while nothing it tints for changes; each of its own changes, and a group's
// change made while the button was off, must still show once it is updated again.
TEST(Button, ASleepingButtonsTintFollowsItsOwnChangesAndWhatChangedWhileItWasOff) {
    struct Scene {
        engine::World world;
        engine::Node* screen = world.CreateNode("Screen");
        engine::Node* node = world.CreateNode("Buy", screen);
        engine::ScreenGroup* group = screen->AddComponent<engine::ScreenGroup>();
        engine::Image* image = node->AddComponent<engine::Image>();
        engine::Image* other = world.CreateNode("Other", screen)->AddComponent<engine::Image>();
        engine::Button* button = node->AddComponent<engine::Button>();
    };
    // A colour unlike the defaults, so that a tint left from before the change shows.
    const glm::vec4 red{1, 0, 0, 1};
    struct Case {
        const char* what;
        void (*change)(Scene& scene, const glm::vec4& red);
        bool onOther;  // the tint lands on the other image
        // Chooses which of the button's colours is expected; it is read back after the change, so
        // a newly set colour is what the tint must match.
        bool disabled;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"normal colour", [](Scene& s, const glm::vec4& red) { s.button->SetNormalColour(red); }, false, false},
             {"disabled colour while closed",
              [](Scene& s, const glm::vec4& red) {
                  s.button->SetDisabledColour(red);
                  // The disabled colour only shows while the button cannot be pressed, so the
                  // group is closed as well.
                  s.group->SetInteractable(false);
              },
              false, true},
             {"target image", [](Scene& s, const glm::vec4& red) {
                  // Set before the target is switched, so that red on the other image can only
                  // have come from this button.
                  s.button->SetNormalColour(red);
                  s.button->SetTargetImage(s.other);
              }, true, false},
             {"group closed while the button was disabled", [](Scene& s, const glm::vec4&) {
                  s.button->SetEnabled(false);
                  // The steps on either side of closing the group put the change wholly inside the
                  // time the button is off; it can only learn of it after being enabled again.
                  s.world.Step(0.02);
                  s.group->SetInteractable(false);
                  s.world.Step(0.02);
                  s.button->SetEnabled(true);
              }, false, true},
             {"group closed while the button's node was hidden", [](Scene& s, const glm::vec4&) {
                  s.node->SetActive(false);
                  s.world.Step(0.02);
                  s.group->SetInteractable(false);
                  // Switched off and on again while the node is hidden: the group ends enabled and
                  // closed, and that final state is what the button must show.
                  s.group->SetEnabled(false);
                  s.group->SetEnabled(true);
                  s.world.Step(0.02);
                  s.node->SetActive(true);
              }, false, true},
         }) {
        Scene scene;
        for (int frame = 0; frame < 3; ++frame) scene.world.Step(0.02);
        // Without a sleeping button the case would prove nothing, since one updated each frame
        // would pick up the change anyway.
        ASSERT_TRUE(scene.button->Asleep()) << c.what;
        ASSERT_EQ(scene.image->Tint(), scene.button->NormalColour()) << c.what;
        c.change(scene, red);
        scene.world.Step(0.02);
        const engine::Image* tinted = c.onOther ? scene.other : scene.image;
        EXPECT_EQ(tinted->Tint(), c.disabled ? scene.button->DisabledColour() : scene.button->NormalColour()) << c.what;
        EXPECT_TRUE(scene.button->Asleep()) << c.what << ": asleep again after the update";
    }
}

TEST(Image, FillAmountIsClampedToZeroOne) {
    engine::World world;
    auto* image = world.CreateNode("Bar")->AddComponent<engine::Image>();
    struct Case { float set; float read; };
    // One value inside the range, one below, one just above and the upper bound itself; those
    // within it must come back exactly as set.
    for (auto [set, read] : std::initializer_list<Case>{{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.01f, 1.0f}, {1.0f, 1.0f}}) {
        image->SetFillAmount(set);
        EXPECT_EQ(image->FillAmount(), read) << set;
    }
}

}  // namespace
