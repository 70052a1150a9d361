/*
 * Checks a button that opens a link when pressed and wiggles some time after the game gains focus.
 * The fixture puts MoreApps on a button and runs one frame; the tests then press it or change the
 * focus, and read the recorded links and the state of LoopTween.
 */
#include "game/ui/MoreApps.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/platform/RecordingLinkOpener.h"

namespace {

using testing_support::UiFixture;

struct MoreAppsFixture : UiFixture {
    MoreApps* more = nullptr;
    engine::Button* button = nullptr;
    explicit MoreAppsFixture(const std::string& url) {
        button = MakeButton("more");
        more = button->GetNode()->AddComponent<MoreApps>();
        more->AppURL = url;
        // One frame lets the component activate before a test touches it.
        game.world.Step(1.0 / 60.0);
    }
    const std::vector<std::string>& Opened() {
        // The cast to a reference throws if the platform holds another kind of opener, so a wrong
        // setup cannot pass as an empty list.
        return dynamic_cast<engine::RecordingLinkOpener&>(game.platform.Links()).Opened();
    }
};

TEST(MoreApps, PressOpensTheLinkAndRemovesTheButtonEvenMidWiggle) {
    MoreAppsFixture fixture("https://play.example.com/store/apps/details?id=com.pizzeria.more");
    fixture.game.Run(5.5);  // the launch's focus starts a wiggle after 5 s of real time
    ASSERT_TRUE(fixture.more->LoopTween.IsActive());
    ASSERT_TRUE(fixture.button->Press());
    EXPECT_EQ(fixture.Opened(), std::vector<std::string>{"https://play.example.com/store/apps/details?id=com.pizzeria.more"});
    EXPECT_FALSE(fixture.more->LoopTween.IsActive());
    // The press must also undo the tilt that the interrupted wiggle left.
    EXPECT_EQ(fixture.button->GetNode()->Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(fixture.button->GetNode()->ActiveSelf());
    fixture.game.world.SetFocus(false);
    fixture.game.world.Step(1.0 / 60.0);
    fixture.game.world.SetFocus(true);
    fixture.game.Run(6.0);
    // A wiggle started by the new focus would begin after 5 s and last 5 s, so at 6 s it would
    // still be active.
    EXPECT_FALSE(fixture.more->LoopTween.IsActive());  // gone for good
}

TEST(MoreApps, AHostileLinkIsRefusedButTheButtonStillGoes) {
    MoreAppsFixture fixture("javascript:alert(1)");
    ASSERT_TRUE(fixture.button->Press());
    // The link never reaches the opener, yet the press still counts as a click.
    EXPECT_TRUE(fixture.Opened().empty());
    EXPECT_TRUE(fixture.more->isClicked);
}

TEST(MoreApps, FocusDuringAWiggleOrALossOfFocusSchedulesNothing) {
    MoreAppsFixture fixture("https://example.com/");
    fixture.game.Run(5.5);
    ASSERT_TRUE(fixture.more->LoopTween.IsActive());
    fixture.game.world.SetFocus(false);
    fixture.game.world.Step(1.0 / 60.0);
    fixture.game.world.SetFocus(true);  // while wiggling: nothing new
    fixture.game.Run(5.0);              // the wiggle of five 1 s punches ends
    // The wiggle runs from about 5 s to 10 s, and the clock now stands at about 10.5 s.
    EXPECT_FALSE(fixture.more->LoopTween.IsActive());
    fixture.game.Run(6.0);
    EXPECT_FALSE(fixture.more->LoopTween.IsActive());
}

}  // namespace
