/*
 * Checks which button a pointer press reaches when groups, siblings, children and canvases
 * overlap, and what that press does to the button. Most tests start from one fixture, a menu
 * button under a full-screen overlay, and change the overlay or the button before tapping. A tap
 * spans two world steps, the down in one and the up in the next, so its effect is read only after
 * both. The click handlers hold references to the tests' counters, so a counter has to live as
 * long as its button can be pressed.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

namespace {

using namespace ui_test;

// A menu button at the screen centre (1080 x 1920, so canvas units are pixels) and,
// in front of it, an overlay group covering the whole screen with its own button.
struct MenuWithOverlay {
    engine::World world;
    int menuPresses = 0;
    int overlayPresses = 0;
    engine::Button* menuButton = nullptr;
    engine::Button* overlayButton = nullptr;
    engine::ScreenGroup* overlay = nullptr;

    MenuWithOverlay() {
        world.AddSystem<engine::UiInput>();
        engine::Node* canvas = MakeCanvas(world)->GetNode();
        menuButton = MakeButton(world, canvas, "Play", {400, 200}, {0, 0}, menuPresses);
        engine::Node* overlayNode = MakeRect(world, canvas, "Overlay", {1080, 1920})->GetNode();
        // With no size change it spans the whole screen, so at (540, 960), where the overlay has
        // no button, the backdrop is what lies over the menu button.
        overlayNode->AddComponent<engine::Image>();  // a dimming backdrop
        overlay = overlayNode->AddComponent<engine::ScreenGroup>();
        // Centred at (540, 1560) and covering 1460 to 1660 upward, clear of the menu button's 860
        // to 1060, so a tap on either centre cannot land on both.
        overlayButton = MakeButton(world, overlayNode, "Close", {200, 200}, {0, 600}, overlayPresses);
        // One frame lets UiInput lay the canvas out before a test aims at it.
        world.Step(0.02);
    }
};

TEST(UiInput, AHiddenGroupInFrontLetsThePressThroughToTheButtonBehind) {
    MenuWithOverlay ui;
    ui.overlay->Hide();
    Tap(ui.world, {540, 960});
    EXPECT_EQ(ui.menuPresses, 1);
    Tap(ui.world, {540, 960 + 600});
    EXPECT_EQ(ui.overlayPresses, 0) << "a hidden group's own buttons take no press";
}

TEST(UiInput, AShownGroupInFrontTakesThePress) {
    MenuWithOverlay ui;
    Tap(ui.world, {540, 960});
    EXPECT_EQ(ui.menuPresses, 0) << "the overlay's backdrop covers the menu";
    Tap(ui.world, {540, 960 + 600});
    EXPECT_EQ(ui.overlayPresses, 1);
}

TEST(UiInput, AGroupThatBlocksButIsNotInteractableSwallowsThePress) {
    MenuWithOverlay ui;
    ui.overlay->SetInteractable(false);
    // The close button refuses the first tap and the backdrop stops the second. A hidden group
    // differs here: it would let the second tap through to the menu.
    Tap(ui.world, {540, 960 + 600});
    Tap(ui.world, {540, 960});
    EXPECT_EQ(ui.overlayPresses, 0);
    EXPECT_EQ(ui.menuPresses, 0);
}

TEST(UiInput, APressNeedsTheUpOnTheSameButtonAsTheDown) {
    MenuWithOverlay ui;
    ui.overlay->Hide();
    ui.world.GetPointer().Press({540, 960});
    ui.world.Step(0.02);
    EXPECT_EQ(ui.world.GetSystem<engine::UiInput>()->HeldButton(), ui.menuButton);
    EXPECT_TRUE(ui.menuButton->IsHeld());
    // (10, 10) is outside the button's 340 to 740 by 860 to 1060, so no press counts, yet the hold
    // must still end.
    ui.world.GetPointer().Release({10, 10});
    ui.world.Step(0.02);
    EXPECT_EQ(ui.menuPresses, 0) << "dragged off before letting go";
    EXPECT_FALSE(ui.menuButton->IsHeld());
}

TEST(UiInput, TheTopMostOfOverlappingButtonsTakesThePress) {
    engine::World world;
    world.AddSystem<engine::UiInput>();
    engine::Node* canvas = MakeCanvas(world)->GetNode();
    int back = 0;
    int front = 0;
    int child = 0;
    // Back covers 240 to 840 across. Front (640 to 840) and Child (290 to 390) lie wholly inside
    // it, so the first two taps each have two candidates and the third, at 540, has only Back.
    engine::Button* backButton = MakeButton(world, canvas, "Back", {600, 600}, {0, 0}, back);
    MakeButton(world, canvas, "Front", {200, 200}, {200, 0}, front);
    MakeButton(world, backButton->GetNode(), "Child", {100, 100}, {-200, 0}, child);
    Tap(world, {540 + 200, 960});
    Tap(world, {540 - 200, 960});
    Tap(world, {540, 960});
    EXPECT_EQ(front, 1) << "a later sibling is drawn over an earlier one";
    EXPECT_EQ(child, 1) << "a child is drawn over its parent";
    EXPECT_EQ(back, 1);
}

TEST(UiInput, APressOnALabelGoesToTheButtonItBelongsTo) {
    engine::World world;
    world.AddSystem<engine::UiInput>();
    engine::Node* canvas = MakeCanvas(world)->GetNode();
    int presses = 0;
    engine::Button* button = MakeButton(world, canvas, "Buy", {400, 200}, {0, 0}, presses);
    engine::Node* label = MakeRect(world, button->GetNode(), "Price", {400, 200})->GetNode();
    label->AddComponent<engine::Text>()->raycastTarget = true;
    // The raycast gives the node actually hit, the label covering the whole button; finding the
    // button above it is left to the press handling.
    EXPECT_EQ(engine::UiInput::Raycast(world, {540, 960}), label);
    Tap(world, {540, 960});
    EXPECT_EQ(presses, 1);
}

TEST(UiInput, ANonInteractableButtonTakesThePressAndDoesNothing) {
    MenuWithOverlay ui;
    ui.overlay->Hide();
    ui.menuButton->SetInteractable(false);
    Tap(ui.world, {540, 960});
    EXPECT_EQ(ui.menuPresses, 0);
    EXPECT_FALSE(ui.menuButton->Press()) << "pressing directly obeys the same rule";
    ui.menuButton->SetInteractable(true);
    EXPECT_TRUE(ui.menuButton->Press());
    // The one press is the direct call just made; the earlier tap was dropped, not kept until the
    // button became interactable.
    EXPECT_EQ(ui.menuPresses, 1);
}

TEST(UiInput, AFrontCanvasIsHitBeforeABackOne) {
    engine::World world;
    world.AddSystem<engine::UiInput>();
    engine::Canvas* front = MakeCanvas(world);
    engine::Canvas* back = MakeCanvas(world);
    // The buttons coincide, so only the sort order separates them. It is raised on the canvas made
    // first, so a rule of later over earlier, as for siblings, would fail here.
    front->sortOrder = 1;
    int frontPresses = 0;
    int backPresses = 0;
    MakeButton(world, front->GetNode(), "F", {100, 100}, {0, 0}, frontPresses);
    MakeButton(world, back->GetNode(), "B", {100, 100}, {0, 0}, backPresses);
    Tap(world, {540, 960});
    EXPECT_EQ(frontPresses, 1);
    EXPECT_EQ(backPresses, 0);
}

TEST(UiInput, ButtonsTintTheirImageByState) {
    MenuWithOverlay ui;
    ui.overlay->Hide();
    engine::Image* image = ui.menuButton->TargetImage();
    ASSERT_EQ(image, ui.menuButton->GetComponent<engine::Image>());
    EXPECT_EQ(image->Tint(), ui.menuButton->NormalColour());
    ui.world.GetPointer().Press({540, 960});
    ui.world.Step(0.02);
    EXPECT_EQ(image->Tint(), ui.menuButton->PressedColour());
    ui.world.GetPointer().Release({540, 960});
    ui.world.Step(0.02);
    // No step follows, so the tint has to change within the call and not at the next frame.
    ui.menuButton->SetInteractable(false);
    EXPECT_EQ(image->Tint(), ui.menuButton->DisabledColour());
    EXPECT_FLOAT_EQ(image->DisplayColour().a, ui.menuButton->DisabledColour().a);
}

}  // namespace
