// What the window and the browser share: the portrait column, the capped drawing buffer
// and the routing of pointer events to the game or to a full-screen ad.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/screen/PointerRouter.h"
#include "app/screen/PortraitColumn.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/World.h"

namespace {

// Expected viewports read x, y, width, height.
TEST(PortraitColumn, TallScreensAreWholeAndWideOnesGetACentredNineBySixteenColumn) {
    struct Case {
        glm::ivec2 size;
        engine::Viewport expected;
    };
    // Worked for 1920 x 1080: 1080 * 9 / 16 is 607.5, rounded to 608, and the bars share the rest,
    // (1920 - 608) / 2 = 656. For 900 x 700 the width is 393.75, rounded to 394, which leaves 253
    // on the left.
    for (const Case& c : std::initializer_list<Case>{
             {{1080, 1920}, {0, 0, 1080, 1920}},  // exactly 9:16
             {{390, 844}, {0, 0, 390, 844}},      // taller phones keep every pixel
             {{1920, 1080}, {656, 0, 608, 1080}},  // landscape: bars on both sides
             {{900, 700}, {253, 0, 394, 700}},
             {{0, 0}, {0, 0, 0, 0}},  // minimised
         }) {
        const engine::Viewport got = PortraitColumn(c.size);
        EXPECT_EQ(got.x, c.expected.x) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(got.y, c.expected.y) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(got.width, c.expected.width) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(got.height, c.expected.height) << c.size.x << "x" << c.size.y;
    }
}

// The buffer is the CSS size times the pixel ratio, held back once the portrait column inside it
// would outgrow the reference size.
TEST(CappedDrawingBuffer, FollowsThePixelRatioUntilTheColumnHoldsTheReferenceSize) {
    const glm::vec2 reference(1080.0f, 1920.0f);
    struct Case {
        glm::vec2 css;
        double dpr;
        glm::ivec2 buffer;
    };
    // At ratio 3 the phone would need 1170 x 2532, so the height limits it: 1920 / 844 is about
    // 2.275, and 390 times that gives 887. The desktop at ratio 2 is held to 1920 / 1080, about
    // 1.78, which makes the width 3413 while its column is exactly 1080 wide.
    for (const Case& c : std::initializer_list<Case>{
             {{390, 844}, 1.0, {390, 844}},
             {{390, 844}, 2.0, {780, 1688}},
             // A dpr-3 phone: the height reaches 1920 first (2.27 buffer pixels per CSS pixel).
             {{390, 844}, 3.0, {887, 1920}},
             // A wide desktop screen: the column, not the whole width, is held to 1080 x 1920.
             {{1920, 1080}, 2.0, {3413, 1920}},
             {{1920, 1080}, 1.0, {1920, 1080}},
             // A browser that reports no ratio draws at CSS pixels.
             {{390, 844}, 0.0, {390, 844}},
         }) {
        double scale = 0.0;
        const glm::ivec2 buffer = CappedDrawingBuffer(c.css, c.dpr, reference, scale);
        EXPECT_EQ(buffer, c.buffer) << c.css.x << "x" << c.css.y << " at " << c.dpr;
        // Checked on the column and not on the buffer, since a wide buffer may well exceed 1080.
        EXPECT_LE(PortraitColumn(buffer).width, 1080);
        EXPECT_LE(PortraitColumn(buffer).height, 1920);
    }
}

class PointerRouting : public ::testing::Test {
protected:
    // A landscape screen: the column is x 656..1264 of 1920.
    const engine::Viewport column = PortraitColumn({1920, 1080});
    // The queue is declared before the overlay because members are built in this order and the
    // overlay is constructed from it.
    engine::MainThreadQueue queue;
    engine::AdOverlay ads{queue, false};
    engine::World world;
    PointerRouter router;
    engine::AdOverlayLayout noAd;

    // Plays one frame of input: the events are routed as a batch, then the pointer is latched, and
    // the tests read its state only after that.
    void Route(std::initializer_list<PointerEvent> events, const engine::AdOverlayLayout& layout) {
        router.Route(std::vector<PointerEvent>(events), column, layout, world, ads);
        world.GetPointer().Latch();
    }
};

TEST_F(PointerRouting, PressesBesideTheColumnMissAndDragsFromInsideAreClampedToIt) {
    using Kind = PointerEvent::Kind;
    // Both points lie left of x = 656, so neither the press nor the move that follows may start a
    // hold.
    Route({{Kind::Press, {100, 500}}, {Kind::Move, {200, 500}}}, noAd);
    EXPECT_FALSE(world.GetPointer().Held()) << "a press on a side bar reached the game";
    // Ends the stray press, so that the next one starts from a lifted finger.
    Route({{Kind::Release, {200, 500}}}, noAd);

    Route({{Kind::Press, {700, 500}}}, noAd);
    EXPECT_TRUE(world.GetPointer().Held());
    // 700 - 656 = 44 across; the column starts at y = 0, so the height stays 500.
    EXPECT_EQ(world.GetPointer().Position(), glm::vec2(44, 500)) << "positions are the column's own";
    Route({{Kind::Move, {1800, 2000}}}, noAd);
    // 1800 - 656 = 1144 is past the column's width and is clamped to 608; 2000 is clamped to 1080.
    EXPECT_EQ(world.GetPointer().Position(), glm::vec2(608, 1080)) << "a drag outside stays on the column's edge";
    Route({{Kind::Release, {1800, 2000}}}, noAd);
    EXPECT_FALSE(world.GetPointer().Held());
}

TEST_F(PointerRouting, AnAdLiftsTheHeldFingerAndOnlyItsCloseControlAnswers) {
    using Kind = PointerEvent::Kind;
    Route({{Kind::Press, {900, 400}}}, noAd);
    ASSERT_TRUE(world.GetPointer().Held());

    engine::AdOverlay::Presentation ad;
    ad.kind = engine::AdKind::Interstitial;
    ad.duration = 5.0;
    ad.closeDelay = 0.0;
    ads.Present(ad);
    engine::AdOverlayLayout layout;
    layout.fullScreen = true;
    layout.closeOffered = true;
    // The rectangle is in the column's coordinates, while the events below are in the window's.
    layout.closeButton = engine::Rect{{500, 950}, {600, 1050}};
    // No release is sent: the full-screen layout alone has to lift the finger held since the press
    // before.
    Route({{Kind::Move, {950, 400}}}, layout);
    EXPECT_FALSE(world.GetPointer().Held()) << "the game kept a finger the ad took";

    // In the column this press is at (44, 500), outside the close control on both axes.
    Route({{Kind::Press, {700, 500}}, {Kind::Release, {700, 500}}}, layout);
    EXPECT_TRUE(ads.IsShowing()) << "a press beside the close control closed the ad";
    EXPECT_FALSE(world.GetPointer().WentDown()) << "a press on the ad reached the game";
    // Taking off the column's 656 gives (550, 1000), the middle of the close control.
    Route({{Kind::Press, {656 + 550, 1000}}}, layout);
    EXPECT_FALSE(ads.IsShowing());
}

}  // namespace
