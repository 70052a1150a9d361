/*
 * Drives the player upgrade dialog through its buttons and checks prices, stored levels, the money
 * total and the refresh event. DialogFixture wires the dialog to a UIManager and runs one frame
 * before a test begins. Tests then set money or stored levels, call Show or SetPanel to refresh
 * the rows, and read the button labels back.
 */
#include "game/ui/PlayerDialog.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "game/core/GameManager.h"

namespace {

using testing_support::UiFixture;

struct DialogFixture : UiFixture {
    UIManager* ui = nullptr;
    PlayerDialog* dialog = nullptr;
    int updates = 0;

    DialogFixture() {
        game.world.CreateNode("game")->AddComponent<GameManager>();
        ui = game.world.CreateNode("ui", canvas)->AddComponent<UIManager>();
        ui->MoneyTxts.push_back(Label("money"));
        engine::ScreenGroup* group = Group("dialog");
        dialog = group->GetNode()->AddComponent<PlayerDialog>();
        dialog->dialogGroup = group;
        engine::Node* panel = group->GetNode();
        dialog->Speed = MakeButton("Speed", panel, true);
        dialog->Capacity = MakeButton("Capacity", panel, true);
        dialog->Price = MakeButton("Price", panel, true);
        dialog->FSpeed = MakeButton("FSpeed", panel);
        dialog->FCapacity = MakeButton("FCapacity", panel);
        dialog->FPrice = MakeButton("FPrice", panel);
        dialog->SpeedProgress = panel->AddComponent<engine::Image>();
        dialog->closeBTN = MakeButton("close", panel);
        // The listener captures this, so a fixture has to stay where it was built: a copy or move
        // would leave the counter pointing at the old object.
        dialog->OnUpdateVars.Add([this] { ++updates; });
        ui->playerDialog = dialog;
        game.world.Step(1.0 / 60.0);
    }
};

TEST(PlayerDialog, PaidButtonsNeedATotalAboveThePrice) {
    DialogFixture fixture;
    fixture.ui->SetTotalMoney(2000);
    fixture.dialog->Show();
    EXPECT_FALSE(fixture.dialog->Speed->Interactable());  // 2000 is not above 2000
    // No frame has run since Show, so Interactable() reports the button's own flag; the group's
    // fade-in is a separate condition for Press.
    EXPECT_TRUE(fixture.dialog->Capacity->Interactable());
    EXPECT_TRUE(fixture.dialog->Price->Interactable());
    EXPECT_FALSE(fixture.dialog->FSpeed->Interactable());  // no rewarded ad ready
    EXPECT_EQ(UiFixture::LabelOf(fixture.dialog->Speed.Get()), "$2k");
    EXPECT_EQ(UiFixture::LabelOf(fixture.dialog->Capacity.Get()), "$1k");
    EXPECT_EQ(fixture.updates, 1);
}

TEST(PlayerDialog, BuyingASpeedStepPaysRaisesTheStoredLevelAndRefreshes) {
    DialogFixture fixture;
    fixture.ui->SetTotalMoney(5000);
    fixture.dialog->Show();
    fixture.game.Run(0.4);  // the fade-in makes the dialog pressable
    ASSERT_TRUE(fixture.dialog->Speed->Press());
    EXPECT_EQ(fixture.game.prefs->GetInt("PSpeedLevel1", -1), 1);
    // Level 0 costs 2000, so 5000 leaves 3000, and the label moves on to the level 1 price.
    EXPECT_EQ(fixture.ui->TotalMoney(), 3000);
    EXPECT_EQ(UiFixture::LabelOf(fixture.dialog->Speed.Get()), "$4k");
    EXPECT_EQ(fixture.updates, 2);  // the opening and the step
    // The bar fills over time, so its value is read after a wait: one step of five is 0.2.
    fixture.game.Run(0.6);
    EXPECT_FLOAT_EQ(fixture.dialog->SpeedProgress->FillAmount(), 0.2f);
}

TEST(PlayerDialog, EachRowIsPricedFromItsOwnLevel) {
    DialogFixture fixture;
    fixture.game.prefs->SetInt("PCapacityLevel1", 3);
    fixture.dialog->SetPanel();
    EXPECT_EQ(UiFixture::LabelOf(fixture.dialog->Capacity.Get()), "$19k");
    EXPECT_EQ(UiFixture::LabelOf(fixture.dialog->Price.Get()), "$1k");
    fixture.game.prefs->SetInt("PSpeedLevel1", 7);
    fixture.dialog->SetPanel();
    EXPECT_EQ(UiFixture::LabelOf(fixture.dialog->Speed.Get()), "$254k");
}

TEST(PlayerDialog, LevelsAreKeptPerGameLevel) {
    DialogFixture fixture;
    fixture.game.prefs->SetInt("Level", 2);
    // Calling the handler directly skips the button's interactable check, so no money has to be
    // set first.
    fixture.dialog->OnClickCapacityBTN();
    EXPECT_EQ(fixture.game.prefs->GetInt("PCapacityLevel2", 0), 1);
    EXPECT_FALSE(fixture.game.prefs->HasKey("PCapacityLevel1"));
}

}  // namespace
