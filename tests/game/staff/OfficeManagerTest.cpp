/*
 * Checks when an office hires waiters, how many it hires and which dialog it shows. The target is
 * two waiters per count level, hired three seconds apart, and the tests reach it from stored
 * levels, purchases, a rewarded ad and an office added during play. A StaffScene supplies the
 * world and dialogs, while a HireLog steps it and stamps each new child of the office's spawn node
 * with the game time. Hire times are then compared relative to the event that should have caused
 * them.
 */
#include "game/staff/OfficeManager.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StaffScene.h"
#include "engine/data/DataTemplate.h"
#include "engine/data/TemplateLibrary.h"
#include "game/GameComponents.h"

namespace {

using staff_test::Frame;
using staff_test::StaffScene;

/// Watches an office's spawn node frame by frame and notes when each waiter was hired.
struct HireLog {
    // Keeps a plain pointer to the spawn node, so the office must outlive the log.
    explicit HireLog(OfficeManager& office) : spawner(office.WaiterSpawner.Get()) {}
    void Run(StaffScene& scene, double seconds, int limit = -1) {
        // The small margin keeps accumulated rounding in the clock from adding an extra frame.
        const double end = scene.Now() + seconds - 1e-9;
        while (scene.Now() < end) {
            scene.Step();
            Note(scene, limit);
        }
    }
    // Also called directly after an action, before the next step, so that a hire made inside that
    // action gets its time and not that of the following frame. Waiters that appear together get
    // one entry each with the same time. A negative limit turns the upper check off, and exceeded
    // stays set once raised.
    void Note(const StaffScene& scene, int limit) {
        while (static_cast<int>(times.size()) < spawner->ChildCount()) times.push_back(scene.Now());
        if (limit >= 0 && spawner->ChildCount() > limit) exceeded = true;
    }
    /// Hire times after `from`, rounded to the frame.
    std::vector<double> Since(double from) const {
        std::vector<double> since;
        // Earlier hires are kept as well and come out negative, which is why tests that measure a
        // second pair skip the first two entries.
        for (double time : times) since.push_back(std::round((time - from) / Frame) * Frame);
        return since;
    }
    engine::Node* spawner;
    std::vector<double> times;
    bool exceeded = false;
};

void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A failed size check returns from this helper before the loop can index past the shorter
    // list; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    // One and a half frames of tolerance accept a hire that lands one frame off, but not two.
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1.5 * Frame) << "hire " << i;
}

TEST(OfficeManager, HiresTwoWaitersPerCountLevelThreeSecondsApartFromTheStartOfPlay) {
    struct Case { int level; std::vector<double> hires; };
    for (const auto& [level, hires] : std::initializer_list<Case>{
             {0, {}}, {1, {0.0, 3.0}}, {2, {0.0, 3.0, 6.0, 9.0}}}) {
        StaffScene scene({.stored = {{"WCountLevel1", level}}});
        // Level 2 gives a target of four, hired at 0, 3, 6 and 9 s.
        OfficeManager* office = scene.AddOffice(Office_For::Waiter, {8.0f, 0.0f, 8.0f});
        HireLog log(*office);
        log.Run(scene, 5.0);
        EXPECT_TRUE(log.times.empty()) << "nobody is hired before play starts";
        const double started = scene.Now();
        scene.StartPlay();
        log.Note(scene, -1);
        // Fifteen seconds run past the 12 s at which a surplus fifth waiter would arrive.
        log.Run(scene, 15.0);
        ExpectTimes(log.Since(started), hires);
        for (int i = 0; i < office->WaiterSpawner->ChildCount(); ++i) {
            const engine::Node* waiter = office->WaiterSpawner->Child(i);
            EXPECT_TRUE(waiter->GetComponent<Waiter>());
            EXPECT_TRUE(waiter->CompareTag("waiter"));
        }
    }
}

TEST(OfficeManager, BuyingACountStepAtTheTargetHiresTwoMoreThreeSecondsApart) {
    StaffScene scene({.stored = {{"WCountLevel1", 1}}});
    OfficeManager* office = scene.AddOffice(Office_For::Waiter, {8.0f, 0.0f, 8.0f});
    // The office gets a frame before play starts, so it is in place to catch the start.
    scene.Step();
    scene.StartPlay();
    HireLog log(*office);
    log.Note(scene, -1);
    // Hires fall at 0 and 3 s; the remaining 5 s show that the run ends at the target.
    log.Run(scene, 8.0);
    ASSERT_EQ(office->WaiterSpawner->ChildCount(), 2);

    scene.ui->SetTotalMoney(5000);
    scene.waiterDialog->Show();  // the dialog refreshes as it opens: the office is at its target
    scene.Run(0.4);
    // A refresh at the target must not hire, otherwise the purchase below could not be told apart
    // from opening the dialog.
    EXPECT_EQ(office->WaiterSpawner->ChildCount(), 2);
    const double bought = scene.Now();
    ASSERT_TRUE(scene.waiterDialog->Counter->Press());
    EXPECT_EQ(scene.ui->TotalMoney(), 2000) << "the count step costs $3000 at level 1";
    log.Note(scene, -1);
    log.Run(scene, 8.0);
    std::vector<double> hires = log.Since(bought);
    // The first two entries belong to the opening run; only the pair that follows the purchase is
    // compared.
    ExpectTimes({hires.begin() + 2, hires.end()}, {0.0, 3.0});
}

TEST(OfficeManager, OverlappingRefreshesNeverHireBeyondTwiceTheCountLevel) {
    StaffScene scene({.stored = {{"WCountLevel1", 1}}});
    OfficeManager* office = scene.AddOffice(Office_For::Waiter, {8.0f, 0.0f, 8.0f});
    scene.Step();
    const double started = scene.Now();
    scene.StartPlay();
    HireLog log(*office);
    // Level 1 allows two waiters, so the limit is 2, checked in each frame to catch a surplus
    // waiter as soon as it appears.
    log.Note(scene, 2);
    log.Run(scene, 1.0, 2);
    // The player opens the dialog twice while the first hire's 3 s are still running.
    scene.waiterDialog->Show();
    log.Run(scene, 0.5, 2);
    scene.waiterDialog->Show();
    // The refreshes come about 1 s and 1.5 s into the run; neither may add a waiter or shift the
    // second hire from 3 s.
    log.Run(scene, 6.0, 2);
    EXPECT_FALSE(log.exceeded);
    ExpectTimes(log.Since(started), {0.0, 3.0});
}

TEST(OfficeManager, ALevelBoughtBetweenHiresIsTakenInByTheRunUnderWayStillThreeSecondsApart) {
    StaffScene bought({.stored = {{"WCountLevel1", 1}}});
    OfficeManager* second = bought.AddOffice(Office_For::Waiter, {8.0f, 0.0f, 8.0f});
    bought.Step();
    const double start = bought.Now();
    bought.StartPlay();
    HireLog secondLog(*second);
    secondLog.Note(bought, -1);
    // Four seconds is after the second hire and before a third would be due at 6 s.
    secondLog.Run(bought, 4.0);
    // Calling the handler directly leaves the dialog closed, so no refresh from opening it takes
    // part.
    bought.waiterDialog->OnClickCounterBTN();
    secondLog.Run(bought, 10.0, 4);
    EXPECT_FALSE(secondLog.exceeded);
    // The new target is four. The third hire comes at 6 s, not at 4 s when the level was bought,
    // because the spacing of the run still holds.
    ExpectTimes(secondLog.Since(start), {0.0, 3.0, 6.0, 9.0});
}

TEST(OfficeManager, AFreeCountStepHiresTwoWaitersOnceItLandsTwoRealSecondsAfterTheReward) {
    // No count level is stored, so the office starts with a target of zero and its first waiter
    // can only come from the free step.
    StaffScene scene({.ads = true});
    OfficeManager* office = scene.AddOffice(Office_For::Waiter, {8.0f, 0.0f, 8.0f});
    scene.Step();
    scene.StartPlay();
    scene.Run(4.0);  // remote data arrives and a rewarded ad loads
    scene.waiterDialog->Show();
    scene.Run(0.4);
    ASSERT_TRUE(scene.waiterDialog->FCount->Press());
    // Half speed separates the two clocks: a delay of two real seconds takes one second of game
    // time.
    scene.world.SetTimeScale(0.5f);
    engine::AdOverlay& screen = scene.game.platform.AdScreen();
    ASSERT_TRUE(scene.RunUntil([&] { return screen.IsShowing(); }, 1.0));
    ASSERT_TRUE(scene.RunUntil([&] { return !screen.IsShowing(); }, 20.0));
    const double rewardedReal = scene.world.GetTime().realTime;
    const double rewardedGame = scene.Now();

    HireLog log(*office);
    // The real-time bound ends the loop if no waiter appears, leaving the checks below to fail.
    while (office->WaiterSpawner->ChildCount() == 0 && scene.world.GetTime().realTime < rewardedReal + 3.0) {
        // The level must stay at 0 until the first waiter exists, so step and hire land in the
        // same frame.
        EXPECT_EQ(scene.waiterDialog->CountLevel(), 0);
        scene.Step();
    }
    EXPECT_NEAR(scene.world.GetTime().realTime - rewardedReal, 2.0, 2.5 * Frame);
    EXPECT_NEAR(scene.Now() - rewardedGame, 1.0, 1.5 * Frame) << "the time scale does not stretch it";
    EXPECT_EQ(scene.waiterDialog->CountLevel(), 1);
    const double first = scene.Now();
    log.Note(scene, -1);
    log.Run(scene, 4.0);
    // The spacing between hires follows game time, so these 3 s last about six real seconds at
    // half speed.
    ExpectTimes(log.Since(first), {0.0, 3.0});
}

// Bought during play, an office has missed the start it waits for; it still hires at once
// and answers the count steps bought in its dialog.
TEST(OfficeManager, AnOfficeUnlockedDuringPlayHiresFromItsFirstFrameAndForLaterCountSteps) {
    StaffScene scene({.stored = {{"WCountLevel1", 1}}});
    // Play starts before the office exists, the reverse of the order in the other hiring tests.
    scene.StartPlay();
    scene.Run(2.0);
    OfficeManager* office = scene.AddOffice(Office_For::Waiter, {8.0f, 0.0f, 8.0f});
    HireLog log(*office);
    const double bought = scene.Now();
    log.Note(scene, -1);
    log.Run(scene, 8.0);
    ExpectTimes(log.Since(bought), {0.0, 3.0});

    scene.ui->SetTotalMoney(5000);
    scene.waiterDialog->Show();
    const double stepped = scene.Now();
    ASSERT_TRUE(scene.waiterDialog->Counter->Press());
    log.Note(scene, -1);
    log.Run(scene, 8.0);
    const std::vector<double> hires = log.Since(stepped);
    // The opening pair is skipped again; the next two hires are measured from the purchase.
    ExpectTimes({hires.begin() + 2, hires.end()}, {0.0, 3.0});
}

TEST(OfficeManager, EachOfficeShowsItsOwnDialogWhileThePlayerStandsInIt) {
    struct Case { Office_For kind; bool playerDialog; };
    for (auto [kind, playerDialog] :
         std::initializer_list<Case>{{Office_For::Owner, true}, {Office_For::Waiter, false}}) {
        // Both offices run with the same stored level 2, so the different hire counts at the end
        // come from the kind of office alone.
        StaffScene scene({.player = true, .stored = {{"WCountLevel1", 2}}});
        OfficeManager* office = scene.AddOffice(kind, {0.0f, 0.0f, 0.0f});
        scene.Step();
        scene.StartPlay();
        // The dialogs have different types, so one side is cast to the shared base to let the
        // conditional yield a reference to either.
        const Dialog& own = playerDialog ? static_cast<const Dialog&>(*scene.playerDialog) : *scene.waiterDialog;
        const Dialog& other = playerDialog ? static_cast<const Dialog&>(*scene.waiterDialog) : *scene.playerDialog;
        ASSERT_TRUE(scene.WalkTo({0.0f, 0.0f, 0.0f}));
        EXPECT_TRUE(office->isTriggered);
        // Time for the dialog to fade in, so that the alpha check below sees its final value.
        scene.Run(0.4);
        EXPECT_TRUE(StaffScene::Showing(own));
        EXPECT_FALSE(StaffScene::Showing(other));
        EXPECT_FLOAT_EQ(own.dialogGroup->Alpha(), 1.0f);

        ASSERT_TRUE(scene.WalkTo({0.0f, 0.0f, -6.0f}));
        EXPECT_FALSE(office->isTriggered);
        EXPECT_FALSE(StaffScene::Showing(own));
        // The fourth waiter is due 9 s after the start, so 12 s are enough for the whole run.
        scene.Run(12.0);
        EXPECT_EQ(office->WaiterSpawner->ChildCount(), playerDialog ? 0 : 4) << "the player's office hires nobody";
    }
}

TEST(OfficeManager, ANewOfficeHidesBothDialogsUnlessThePlayerStandsInIt) {
    StaffScene scene;
    scene.waiterDialog->Show();
    scene.playerDialog->Show();
    scene.Run(0.4);
    scene.AddOffice(Office_For::Owner, {8.0f, 0.0f, 8.0f});
    // The office hides the dialogs in its first frame, not necessarily when it is added.
    scene.Step();
    EXPECT_FALSE(StaffScene::Showing(*scene.waiterDialog));
    EXPECT_FALSE(StaffScene::Showing(*scene.playerDialog));
}

TEST(OfficeManager, TheOfficeTemplatesHireWaitersFromTheWaiterTemplateThatGoToWork) {
    engine::ComponentRegistry registry;
    // The component types must be registered before the templates that use them are loaded.
    RegisterGameComponents(registry);
    const std::string folder = std::string(PIZZERIA_SOURCE_DIR) + "/assets/templates/";
    std::vector<engine::LoadError> errors;
    const auto library = engine::TemplateLibrary::LoadFiles(
        {folder + "waiter.json", folder + "waiter_office.json", folder + "player_office.json"}, registry, errors);
    // Checked before the library is used, since the lookups below are dereferenced without a test
    // of their own.
    ASSERT_TRUE(errors.empty());

    StaffScene scene({.stored = {{"WCountLevel1", 1}}});
    // The library is declared before the scene and so destroyed after it, which keeps this
    // template valid while the office can still hire from it.
    scene.prefabs->WaiterPrefab = library->Find("Waiter");
    // The w component comes first, so this is the identity rotation.
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    engine::Node* staff = scene.world.Instantiate(*library->Find("WaiterOffice"), {6.0f, 0.0f, 6.0f}, upright);
    engine::Node* own = scene.world.Instantiate(*library->Find("PlayerOffice"), {-6.0f, 0.0f, 6.0f}, upright);
    // Gives the hired waiters a place to go.
    PizzaMaker* machine = scene.AddMachine({0.0f, 0.0f, -6.0f});
    scene.Step();
    scene.StartPlay();
    scene.Run(8.0);
    EXPECT_EQ(own->GetComponent<OfficeManager>()->WaiterSpawner->ChildCount(), 0);
    engine::Node* spawner = staff->GetComponent<OfficeManager>()->WaiterSpawner.Get();
    ASSERT_EQ(spawner->ChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Waiter* waiter = spawner->Child(i)->GetComponent<Waiter>();
        ASSERT_TRUE(waiter);
        EXPECT_TRUE(waiter->GetNode()->CompareTag("waiter"));
        // References set up by the template must have resolved in each hired copy.
        EXPECT_TRUE(waiter->_pizzaHolder && waiter->MaxTransform && waiter->_animator);
        const glm::vec3 stop = machine->WaiterStopPoint->Position();
        // The destination is compared rather than the position, as a waiter may still be on its
        // way: the second is hired at 3 s and has only 5 s to walk.
        EXPECT_LT(StaffScene::FlatDistance(waiter->PathBot->Destination(), stop), 1e-4f) << "at work";
    }
    EXPECT_EQ(scene.labels->ChildCount(), 2) << "one warning label each";
}

}  // namespace
