/*
 * Tests the waiter upgrade dialog: prices, progress bars, paid steps and the free steps earned by
 * rewarded ads. Each test builds a StaffScene, with stored levels or ads when needed, shows the
 * dialog and lets time run so that fades, bars and ads progress. The free count step gets most
 * care because it lands two seconds after its reward, when the dialog may be hidden or destroyed.
 */
#include "game/ui/WaiterDialog.h"

#include <gtest/gtest.h>

#include "../staff/StaffScene.h"

namespace {

using staff_test::Frame;
using staff_test::StaffScene;

TEST(WaiterDialog, PricesShowEveryDigitAndBarsFollowEachRowsOwnLevel) {
    struct Case { int level; const char* speed; const char* other; float bar; };
    // A bar shows level / 5 and stops at full, so level 7 still gives 1.0 while its price keeps
    // rising. Unlike the player dialog, prices are written in full: $2000, not $2k.
    for (auto [level, speed, other, bar] : std::initializer_list<Case>{{0, "$2000", "$1000", 0.0f},
                                                                      {1, "$4000", "$3000", 0.2f},
                                                                      {2, "$10000", "$9000", 0.4f},
                                                                      {3, "$32000", "$19000", 0.6f},
                                                                      {4, "$66000", "$41000", 0.8f},
                                                                      {5, "$112000", "$71000", 1.0f},
                                                                      {7, "$254000", "$155000", 1.0f}}) {
        StaffScene scene({.stored = {{"WSpeedLevel1", level}, {"WCapacityLevel1", level}, {"WCountLevel1", level}}});
        WaiterDialog& dialog = *scene.waiterDialog;
        dialog.Show();
        // The bars move to their values over time; reading them straight after Show would catch
        // them on the way.
        scene.Run(0.6);
        EXPECT_EQ(StaffScene::LabelOf(dialog.Speed.Get()), speed) << level;
        EXPECT_EQ(StaffScene::LabelOf(dialog.Capacity.Get()), other) << level;
        EXPECT_EQ(StaffScene::LabelOf(dialog.Counter.Get()), other) << level;
        EXPECT_FLOAT_EQ(dialog.SpeedProgress->FillAmount(), bar) << level;
        EXPECT_FLOAT_EQ(dialog.CapacityProgress->FillAmount(), bar) << level;
        EXPECT_FLOAT_EQ(dialog.CounterProgress->FillAmount(), bar) << level;
    }

    // With equal levels a row reading the wrong key would go unnoticed. Here only speed is at 2,
    // so the count row must still show its level 0 price.
    StaffScene mixed({.stored = {{"WSpeedLevel1", 2}}});
    mixed.waiterDialog->SetPanel();
    EXPECT_EQ(StaffScene::LabelOf(mixed.waiterDialog->Speed.Get()), "$10000");
    EXPECT_EQ(StaffScene::LabelOf(mixed.waiterDialog->Counter.Get()), "$1000");
}

TEST(WaiterDialog, PaidButtonsNeedATotalAboveThePrice) {
    struct Case { int total; bool speed; bool others; };
    // The comparison is strict: a total of 1000 does not enable a 1000 step but 1001 does, and
    // likewise 2000 and 2001 for speed.
    for (auto [total, speed, others] : std::initializer_list<Case>{{1000, false, false}, {1001, false, true},
                                                                  {2000, false, true}, {2001, true, true}}) {
        StaffScene scene;
        scene.ui->SetTotalMoney(total);
        scene.waiterDialog->Show();
        EXPECT_EQ(scene.waiterDialog->Speed->Interactable(), speed) << total;
        EXPECT_EQ(scene.waiterDialog->Capacity->Interactable(), others) << total;
        EXPECT_EQ(scene.waiterDialog->Counter->Interactable(), others) << total;
        EXPECT_FALSE(scene.waiterDialog->FCount->Interactable()) << "no rewarded ad ready";
    }
}

TEST(WaiterDialog, BuyingACountStepPaysStoresTheLevelPerGameLevelAndRefreshes) {
    StaffScene scene;
    int updates = 0;
    engine::Node* owner = scene.world.CreateNode("Listener");
    scene.waiterDialog->OnUpdateVars.Add(*owner, [&] { ++updates; });
    scene.ui->SetTotalMoney(5000);
    scene.waiterDialog->Show();
    scene.Run(0.4);
    ASSERT_TRUE(scene.waiterDialog->Counter->Press());
    EXPECT_EQ(scene.game.prefs->GetInt("WCountLevel1", -1), 1);
    // The first count step costs 1000, leaving 4000, and the next one is priced at 3000.
    EXPECT_EQ(scene.ui->TotalMoney(), 4000);
    EXPECT_EQ(StaffScene::LabelOf(scene.waiterDialog->Counter.Get()), "$3000");
    EXPECT_EQ(updates, 2) << "the opening and the step";

    // The level number is part of the key, so after the change a step is stored under WSpeedLevel2
    // and the level 1 key is never created.
    scene.game.prefs->SetInt("Level", 2);
    scene.waiterDialog->OnClickSpeedBTN();
    EXPECT_EQ(scene.game.prefs->GetInt("WSpeedLevel2", 0), 1);
    EXPECT_FALSE(scene.game.prefs->HasKey("WSpeedLevel1"));
}

/// The scene with ads, the dialog open once a rewarded ad has loaded, and its free count
/// button pressed; runs until the ad has paid its reward. Returns the real time of that.
double RewardAFreeCountStep(StaffScene& scene) {
    // Gives the first rewarded ad time to load before Show, so that the free button is enabled
    // when the dialog opens.
    scene.Run(4.0);
    scene.waiterDialog->Show();
    scene.Run(0.4);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns double.
    EXPECT_TRUE(scene.waiterDialog->FCount->Interactable());
    EXPECT_TRUE(scene.waiterDialog->FCount->Press());
    engine::AdOverlay& screen = scene.game.platform.AdScreen();
    EXPECT_TRUE(scene.RunUntil([&] { return screen.IsShowing(); }, 1.0));
    // The overlay closing marks the reward; 20 seconds is only an upper limit for the wait.
    EXPECT_TRUE(scene.RunUntil([&] { return !screen.IsShowing(); }, 20.0));
    return scene.world.GetTime().realTime;
}

TEST(WaiterDialog, AFreeCountStepLandsTwoSecondsAfterTheRewardEvenWithTheDialogHidden) {
    StaffScene scene({.ads = true});
    const double rewarded = RewardAFreeCountStep(scene);
    scene.waiterDialog->Hide();  // the player walked out of the office meanwhile
    // Stops three frames short of two seconds, where the level must still be 0. The next four
    // frames end one frame past it, which the tolerance of 1.5 frames allows.
    scene.Run(2.0 - 3 * Frame);
    EXPECT_EQ(scene.waiterDialog->CountLevel(), 0);
    scene.Run(4 * Frame);
    EXPECT_EQ(scene.waiterDialog->CountLevel(), 1);
    EXPECT_NEAR(scene.world.GetTime().realTime - rewarded, 2.0, 1.5 * Frame);
}

TEST(WaiterDialog, AFreeCountStepNeverLandsAfterTheDialogIsGone) {
    StaffScene scene({.ads = true});
    RewardAFreeCountStep(scene);
    // Destroys the node while the two-second delay is pending; three seconds is long enough for
    // the step to have landed if it had survived.
    scene.world.Destroy(scene.waiterDialog->GetNode());
    scene.Run(3.0);
    EXPECT_EQ(scene.game.prefs->GetInt("WCountLevel1", 0), 0);
}

TEST(WaiterDialog, AFreeSpeedStepLandsWithTheRewardAndNotBefore) {
    StaffScene scene({.ads = true});
    scene.Run(4.0);
    scene.waiterDialog->Show();
    scene.Run(0.4);
    ASSERT_TRUE(scene.waiterDialog->FSpeed->Press());
    engine::AdOverlay& screen = scene.game.platform.AdScreen();
    ASSERT_TRUE(scene.RunUntil([&] { return screen.IsShowing(); }, 1.0));
    // Five seconds is longer than the count step's delay, so a step granted at the press and
    // merely delayed would already be visible.
    scene.Run(5.0);
    EXPECT_EQ(scene.waiterDialog->SpeedLevel(), 0) << "the ad is still counting down";
    ASSERT_TRUE(scene.RunUntil([&] { return !screen.IsShowing(); }, 20.0));
    // Two frames are enough here, as a speed step has no two-second delay after the reward.
    scene.Run(2 * Frame);
    EXPECT_EQ(scene.waiterDialog->SpeedLevel(), 1);
    EXPECT_EQ(scene.waiterDialog->CapacityLevel(), 0);
}

}  // namespace
