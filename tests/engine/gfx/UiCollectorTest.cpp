/*
 * Checks how interface nodes become an ordered list of draw commands, where a later command lies
 * over an earlier one. Canvas nodes are laid out and then collected directly, while labels in the
 * world first pass through the scene collector and are then projected to the screen. Further tests
 * cover the picture styles that decide a command's shape and icon, the removal of rich text tags,
 * and the ad overlay, which draws into the same kind of list. Colours often serve as name tags by
 * which a test recognises its commands.
 */
#include <algorithm>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Rotation.h"
#include "engine/gfx/AdOverlayView.h"
#include "engine/gfx/PictureBook.h"
#include "engine/gfx/SceneCollector.h"
#include "engine/gfx/UiCollector.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"

namespace {

using engine::UiCommand;

// The game's own pictures: the looks tested are the shipped data's.
const engine::PictureBook& Pictures() {
    // Read from disk on the first call and shared from then on; the reference is const, so tests
    // cannot alter each other's styles.
    static const engine::PictureBook book = engine::PictureBook::Load(std::string(PIZZERIA_SOURCE_DIR) + "/assets/ui");
    return book;
}

class UiCollectorTest : public ::testing::Test {
protected:
    // No camera is made, as canvases do not need one. The label tests add their own.
    UiCollectorTest() { world.SetScreenSize({540, 960}); }

    // The node's name matters: the switch test finds its canvas by it in order to destroy it.
    engine::Node* Canvas(int sortOrder = 0) {
        engine::Node* node = world.CreateNode("Canvas");
        node->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
        return node;
    }

    // Size and position are in canvas units, not screen pixels. The image is returned so that a
    // test can give it a picture or hang further nodes under it.
    engine::Image* ImageAt(engine::Node* parent, glm::vec2 size, glm::vec2 position, glm::vec4 colour) {
        engine::Node* node = world.CreateNode("image", parent);
        auto* rect = node->AddComponent<engine::UiRect>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        auto* image = node->AddComponent<engine::Image>();
        image->SetColour(colour);
        return image;
    }

    // Lays out before collecting, so a test may change anchors, colours or pictures right up to
    // this call. The result refers to the fixture's list: calling again replaces what an earlier
    // reference shows.
    const std::vector<UiCommand>& Collect() {
        engine::UiInput::LayOut(world);
        // Without this a second call within a test would add to the commands of the first.
        list.Clear();
        engine::UiCollector::CollectCanvases(world, list, &Pictures());
        return list.commands;
    }

    engine::World world;
    engine::UiDrawList list;
};

TEST_F(UiCollectorTest, AnImageCoversItsScreenRectangleInItsDisplayColour) {
    engine::Node* group = world.CreateNode("group", Canvas());
    // The group's alpha multiplies the image's own: 1 * 0.5 = 0.5 is expected in the command.
    group->AddComponent<engine::ScreenGroup>()->SetAlpha(0.5f);
    engine::Image* image = ImageAt(group, {200, 100}, {100, 50}, {1, 0, 0, 1});
    const auto& commands = Collect();
    ASSERT_EQ(commands.size(), 1u);
    const engine::Rect screen = image->GetNode()->GetComponent<engine::UiRect>()->ScreenRect();
    // A command's origin is the corner with the smallest x and y, from which its two axes span the
    // quad.
    EXPECT_NEAR(glm::distance(commands[0].origin, screen.min), 0.0f, 1e-3f);
    EXPECT_NEAR(commands[0].Width(), screen.Size().x, 1e-3f);
    EXPECT_NEAR(commands[0].Height(), screen.Size().y, 1e-3f);
    EXPECT_EQ(commands[0].colour, image->DisplayColour());
    EXPECT_FLOAT_EQ(commands[0].colour.a, 0.5f);
}

TEST_F(UiCollectorTest, AHiddenScreenGroupHidesEverythingUnderIt) {
    engine::Node* group = world.CreateNode("group", Canvas());
    group->AddComponent<engine::ScreenGroup>()->Hide();
    // The inner call makes the outer image, whose node then becomes the parent of the small one.
    // Hiding therefore has to reach two levels down.
    ImageAt(ImageAt(group, {200, 100}, {0, 0}, glm::vec4(1.0f))->GetNode(), {50, 50}, {0, 0}, glm::vec4(1.0f));
    EXPECT_TRUE(Collect().empty());
}

TEST_F(UiCollectorTest, ChildrenDrawAfterTheirParentAndCanvasesInSortOrder) {
    // The front canvas is made first on purpose, so that creation order alone would give the wrong
    // result.
    engine::Node* front = Canvas(1);
    engine::Node* back = Canvas(0);
    ImageAt(front, {10, 10}, {0, 0}, {0, 0, 1, 1});
    engine::Image* parent = ImageAt(back, {10, 10}, {0, 0}, {1, 0, 0, 1});
    ImageAt(parent->GetNode(), {10, 10}, {0, 0}, {0, 1, 0, 1});
    const auto& commands = Collect();
    ASSERT_EQ(commands.size(), 3u);
    // Red is the back canvas's parent, green its child and blue the front canvas.
    EXPECT_EQ(commands[0].colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(commands[1].colour, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(commands[2].colour, glm::vec4(0, 0, 1, 1));
}

TEST_F(UiCollectorTest, ARotatedNodeDrawsRotated) {
    engine::Image* needle = ImageAt(Canvas(), {20, 200}, {0, 0}, glm::vec4(1.0f));
    // The axes of a command carry the rotation. The check below takes the absolute value because
    // the direction of the turn decides the sign.
    needle->GetNode()->SetLocalRotation(engine::EulerToRotation({0, 0, 90}));
    const auto& commands = Collect();
    ASSERT_EQ(commands.size(), 1u);
    // A quarter turn about the view axis lays the needle's length along the screen's x.
    EXPECT_NEAR(std::abs(commands[0].yAxis.x), commands[0].Height(), 1e-2f);
    EXPECT_NEAR(commands[0].yAxis.y, 0.0f, 1e-2f);
}

TEST_F(UiCollectorTest, ATextTakesItsSizeInScreenPixelsAndLightTextGetsAnOutline) {
    engine::Node* node = world.CreateNode("money", Canvas());
    node->AddComponent<engine::UiRect>()->SetSizeDelta({400, 100});
    auto* text = node->AddComponent<engine::Text>();
    // The tags must be gone from the command's text, which is expected to be the bare number.
    text->text = "<b>120</b>";
    text->fontSize = 48;
    const auto& commands = Collect();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, UiCommand::Kind::Text);
    EXPECT_EQ(commands[0].text, "120");
    // 540 x 960 is half the 1080 x 1920 reference.
    EXPECT_NEAR(commands[0].fontPixels, 24.0f, 1e-3f);
    // The colour has not been set yet, so this checks the text's default colour, which counts as
    // light.
    EXPECT_TRUE(commands[0].outline);
    text->SetColour({0.2f, 0.1f, 0.1f, 1});
    // Collects again, since the outline is decided during collection and the old command would not
    // show the new colour.
    EXPECT_FALSE(Collect()[0].outline);
}

TEST_F(UiCollectorTest, PicturesAreDrawnShapesAndABackdropIsNeverRounded) {
    engine::Node* canvas = Canvas();
    engine::Image* button = ImageAt(canvas, {300, 120}, {0, 0}, {1, 0.5f, 0, 1});
    button->picture = "button";
    engine::Image* backdrop = ImageAt(canvas, {0, 0}, {0, 0}, glm::vec4(1.0f));
    backdrop->picture = "panel";
    auto* rect = backdrop->GetNode()->GetComponent<engine::UiRect>();
    // Anchors at opposite corners with a size delta of zero stretch the image over its whole
    // parent, here the canvas. That is what makes it a backdrop, so the panel picture loses its
    // rounding and shadow.
    rect->SetAnchors({0, 0}, {1, 1});
    const auto& commands = Collect();
    // The button: its drop shadow, then itself; the backdrop: itself alone.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_GT(commands[0].blur, 0.0f);
    // The shadow comes first in the list because it has to lie beneath the button.
    EXPECT_EQ(commands[1].shape, engine::UiShape::Rounded);
    EXPECT_GT(commands[1].cornerRadius, 0.0f);
    EXPECT_EQ(commands[2].shape, engine::UiShape::Rect);
}

TEST_F(UiCollectorTest, ASwitchShowsItsKnobAtTheEndOfItsStateAndSaysWhichItIs) {
    struct Case {
        const char* picture;
        bool knobRight;
        const char* word;
    };
    for (auto [picture, knobRight, word] : std::initializer_list<Case>{{"toggle-on", true, "ON"}, {"toggle-off", false, "OFF"}}) {
        // Removes the canvas of the previous turn; otherwise the searches below would find the old
        // switch's knob and word. On the first turn there is no canvas yet, so the call must cope
        // with a search that found nothing.
        world.DestroyImmediate(world.FindNode("Canvas"));
        engine::Image* toggle = ImageAt(Canvas(), {220, 110}, {0, 0}, glm::vec4(1.0f));
        toggle->picture = picture;
        const engine::Rect pill = toggle->GetComponent<engine::UiRect>()->ScreenRect();
        const auto& commands = Collect();
        // The knob is recognised by its shape alone: the first elliptical quad in the list is
        // taken as the knob.
        const auto knob = std::find_if(commands.begin(), commands.end(), [](const UiCommand& c) {
            return c.kind == UiCommand::Kind::Quad && c.shape == engine::UiShape::Ellipse;
        });
        const auto text = std::find_if(commands.begin(), commands.end(),
                                       [](const UiCommand& c) { return c.kind == UiCommand::Kind::Text; });
        ASSERT_NE(knob, commands.end()) << picture;
        ASSERT_NE(text, commands.end()) << picture;
        const float knobCentre = knob->origin.x + knob->Width() * 0.5f;
        // Compares two truth values, so one line serves both states: right of the middle when on,
        // not right of it when off.
        EXPECT_EQ(knobCentre > pill.Center().x, knobRight) << picture;
        EXPECT_GT(knob->origin.x, pill.min.x) << picture;
        EXPECT_LT(knob->origin.x + knob->Width(), pill.max.x) << picture;
        EXPECT_EQ(text->text, word);
        const float wordCentre = text->origin.x + text->Width() * 0.5f;
        // The word takes the half that the knob leaves free, so the comparison is turned round:
        // when the knob is on the right, the word's centre is on the left.
        EXPECT_EQ(wordCentre < pill.Center().x, knobRight) << "the word sits beside the knob";
    }
}

TEST(PictureBook, TheShippedPicturesChooseTheirLookAndIcon) {
    // The picture name is the input and the rest is the expected style. The plate is the shape
    // drawn behind an icon; a picture without one shows its icon alone.
    struct Case {
        const char* picture;
        engine::UiShape shape;
        const char* icon;
        bool plate;
    };
    const engine::PictureBook& book = Pictures();
    for (auto [picture, shape, icon, plate] : std::initializer_list<Case>{{"", engine::UiShape::Rect, "", true},
                                                                          {"icon-close", engine::UiShape::Ellipse, "close", true},
                                                                          {"icon-settings", engine::UiShape::Rounded, "settings", true},
                                                                          {"icon-lock", engine::UiShape::Rounded, "lock", true},
                                                                          {"upgrade-speed", engine::UiShape::Rounded, "speed", true},
                                                                          {"note", engine::UiShape::Rounded, "note", false},
                                                                          {"bar", engine::UiShape::Rounded, "", true},
                                                                          {"meter-dial", engine::UiShape::Ellipse, "", true},
                                                                          {"anything else", engine::UiShape::Rounded, "", true}}) {
        const engine::PictureStyle& style = book.StyleOf(picture);
        EXPECT_EQ(style.shape, shape) << picture;
        // An index of -1 means that the style has no icon. The first character is tested because
        // the table holds C strings.
        EXPECT_EQ(style.icon, *icon ? book.FindIcon(icon) : -1) << picture;
        EXPECT_EQ(style.plate, plate) << picture;
    }
    // A missing icon also gives -1, so if both the style and the lookup failed, the comparison in
    // the loop would still hold. This line rules that out for one icon.
    EXPECT_GE(book.FindIcon("close"), 0);
    EXPECT_FLOAT_EQ(book.StyleOf("bar").cornerFraction, 0.5f);
    // Only the relation is fixed, more green than red, so the exact shade can change in the data.
    EXPECT_GT(book.StyleOf("toggle-on").defaultColour.g, book.StyleOf("toggle-on").defaultColour.r);
    // Every icon lies inside the atlas, one cell each.
    glm::vec2 low, high;
    for (int icon = 0; icon < book.IconCount(); ++icon) {
        book.IconRect(icon, low, high);
        EXPECT_TRUE(low.x >= 0.0f && low.y >= 0.0f && high.x <= 1.0f && high.y <= 1.0f) << icon;
        EXPECT_GT(high.x - low.x, 0.0f);
    }
}

TEST_F(UiCollectorTest, AnIconIsDrawnOverItsPlateFromTheAtlasAndAPlatelessOneAlone) {
    engine::Node* canvas = Canvas();
    engine::Image* close = ImageAt(canvas, {100, 100}, {-150, 0}, glm::vec4(1.0f));
    close->picture = "icon-close";
    engine::Image* note = ImageAt(canvas, {120, 80}, {150, 0}, glm::vec4(1.0f));
    note->picture = "note";
    const auto& commands = Collect();
    // Close: shadow, plate, icon. Note: its icon only.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[1].shape, engine::UiShape::Ellipse);
    EXPECT_EQ(commands[2].kind, UiCommand::Kind::Icon);
    EXPECT_EQ(commands[3].kind, UiCommand::Kind::Icon);
    glm::vec2 low, high;
    Pictures().IconRect(Pictures().FindIcon("close"), low, high);
    // The corners must equal the icon's cell exactly, which shows that the command samples the
    // right part of the atlas.
    EXPECT_EQ(commands[2].uvMin, low);
    EXPECT_EQ(commands[2].uvMax, high);
    // The icon sits in the middle of its plate, smaller than it.
    const glm::vec2 plateCentre = commands[1].origin + (commands[1].xAxis + commands[1].yAxis) * 0.5f;
    // Half of both axes added to the origin gives a quad's middle, which would hold for a rotated
    // quad too.
    const glm::vec2 iconCentre = commands[2].origin + (commands[2].xAxis + commands[2].yAxis) * 0.5f;
    EXPECT_LT(glm::distance(plateCentre, iconCentre), 0.01f);
    EXPECT_LT(commands[2].Width(), commands[1].Width());
}

TEST(PictureBook, EveryPictureTheScenesNameHasALookAndEveryNamedIconExists) {
    // Picture names in the shipped scenes and templates; a new one needs an entry.
    const engine::PictureBook& book = Pictures();
    for (const char* picture : {"button", "bar", "bar-back", "panel", "icon-close", "note", "upgrade-speed",
                                "upgrade-capacity", "toggle-on", "toggle-off", "panel-round", "level-card-1", "level-card-2",
                                "icon-video", "icon-settings", "video", "upgrade-staff", "upgrade-eating", "needle",
                                "meter-dial", "icon-meter", "icon-lock", "icon-home", "close", "bubble"}) {
        // The list of names is searched because asking for a style would not reveal a gap: a name
        // without an entry still gets a default look.
        const std::vector<std::string> names = book.Names();
        EXPECT_NE(std::find(names.begin(), names.end(), picture), names.end()) << picture;
    }
    EXPECT_FALSE(book.AtlasPath().empty());
}

TEST(StripRichText, TagsGoAndLoneBracketsStay) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // Complete tags go. A bracket that is not closed stays, as in "a < b" and the cut-off "</b",
    // and so does a pair with nothing between.
    for (auto [text, plain] : std::initializer_list<Case>{{"plain", "plain"},
                                                          {"<color=#FF0000>hot</color> pizza", "hot pizza"},
                                                          {"a < b", "a < b"},
                                                          {"<>", "<>"},
                                                          {"x <b>y</b", "x y</b"}}) {
        EXPECT_EQ(engine::StripRichText(text), plain) << text;
    }
}

TEST_F(UiCollectorTest, AWorldLabelSitsWhereTheCameraSeesItsNodeFarthestFirst) {
    engine::Node* eye = world.CreateNode("Main Camera");
    eye->SetPosition({0, 9, -8});
    eye->SetRotation(engine::EulerToRotation({50, 0, 0}));
    auto* camera = eye->AddComponent<engine::Camera>();
    // At a scale of 0.01 the 200 by 60 units measure 2 m by 0.6 m in the world.
    auto label = [&](glm::vec3 position, glm::vec4 colour) {
        engine::Node* node = world.CreateNode("label");
        node->SetLocalPosition(position);
        node->SetLocalScale(glm::vec3(0.01f));
        node->AddComponent<engine::UiRect>()->SetSizeDelta({200, 60});
        node->AddComponent<engine::Image>()->SetColour(colour);
        return node;
    };
    // The near red label is made first, but the far green one must come out first so that the
    // nearer one is drawn over it.
    label({0, 0.5f, -2}, {1, 0, 0, 1});
    engine::Node* far = label({2, 0.5f, 6}, {0, 1, 0, 1});
    engine::SceneCollector collector;
    engine::SceneDrawList scene;
    // World labels take two steps: the scene collector gathers them together with the camera, then
    // the second collector turns that list into commands.
    collector.Collect(world, scene);
    engine::UiCollector::CollectWorldLabels(scene, list);
    ASSERT_EQ(list.commands.size(), 2u);
    const UiCommand& first = list.commands[0];
    EXPECT_EQ(first.colour, glm::vec4(0, 1, 0, 1));
    const glm::vec3 expected = camera->WorldToScreenPoint(far->Position());
    // The middle of the quad is compared, so the label must be centred on the node's projected
    // position and not hang from a corner.
    const glm::vec2 centre = first.origin + (first.xAxis + first.yAxis) * 0.5f;
    EXPECT_NEAR(centre.x, expected.x, 0.5f);
    EXPECT_NEAR(centre.y, expected.y, 0.5f);
    // 2 m wide, and nearer labels look bigger.
    EXPECT_LT(first.Width(), list.commands[1].Width());
    // The ratio of 10 to 3 is kept, so the label is scaled evenly and not squashed by the tilted
    // camera.
    EXPECT_NEAR(first.Width() / first.Height(), 200.0f / 60.0f, 1e-3f);
}

TEST_F(UiCollectorTest, AWorldLabelAtTheScreensEdgeSlidesInWholeWithWhatIsDrawnInIt) {
    engine::Node* eye = world.CreateNode("Main Camera");
    eye->SetPosition({0, 9, -8});
    eye->SetRotation(engine::EulerToRotation({50, 0, 0}));
    eye->AddComponent<engine::Camera>();
    // A bubble 1.5 m wide with its text, half off the view on the right, then on the left.
    for (const glm::vec3 at : {glm::vec3(3.2f, 2, 0), glm::vec3(-3.2f, 2, 0)}) {
        // Both sides run the same checks, so the trace tells which bubble failed.
        SCOPED_TRACE(testing::Message() << "bubble at x " << at.x << ", z " << at.z);
        engine::Node* bubble = world.CreateNode("Bubble");
        bubble->SetPosition(at);
        bubble->SetLocalScale(glm::vec3(0.01f));
        bubble->AddComponent<engine::UiRect>()->SetSizeDelta({150, 64});
        bubble->AddComponent<engine::Image>()->SetColour({1, 1, 1, 1});
        engine::Node* words = world.CreateNode("Text", bubble);
        auto* wordsRect = words->AddComponent<engine::UiRect>();
        // The text is stretched over its bubble with no size of its own, so both quads should
        // share an origin. The check after the loop over the commands depends on this.
        wordsRect->SetAnchors({0, 0}, {1, 1});
        wordsRect->SetSizeDelta({0, 0});
        words->AddComponent<engine::Text>()->text = "7 Pizza";

        engine::SceneCollector collector;
        engine::SceneDrawList drawn;
        collector.Collect(world, drawn);
        // The list belongs to the fixture and still holds the first bubble's commands on the
        // second turn.
        list.Clear();
        engine::UiCollector::CollectWorldLabels(drawn, list);
        // The bubble's image and its text, each of which must lie wholly on the screen.
        ASSERT_EQ(list.commands.size(), 2u);
        for (const UiCommand& command : list.commands) {
            EXPECT_GE(command.origin.x, -1e-3f);
            EXPECT_GE(command.origin.y, -1e-3f);
            EXPECT_LE(command.origin.x + command.Width(), 540.0f + 1e-3f);
            EXPECT_LE(command.origin.y + command.Height(), 960.0f + 1e-3f);
        }
        // Both must slide by the same amount; if only the image were moved, the words would be
        // left behind at the edge.
        EXPECT_NEAR(glm::distance(list.commands[0].origin, list.commands[1].origin), 0.0f, 1e-2f) << "the text stays in its bubble";
        // Removed at once so that the next turn, and the label after the loop, are collected
        // alone.
        world.DestroyImmediate(bubble);
    }
    // A label whose place is out of view stays out with it.
    engine::Node* gone = world.CreateNode("Bubble");
    // Farther out than the bubbles above, so that the node's own position is off the screen and
    // not just part of its label.
    gone->SetPosition({6.0f, 2.0f, 0.0f});
    gone->SetLocalScale(glm::vec3(0.01f));
    gone->AddComponent<engine::UiRect>()->SetSizeDelta({150, 64});
    gone->AddComponent<engine::Image>()->SetColour({1, 1, 1, 1});
    engine::SceneCollector collector;
    engine::SceneDrawList drawn;
    collector.Collect(world, drawn);
    list.Clear();
    engine::UiCollector::CollectWorldLabels(drawn, list);
    // The label still yields a command, but its left edge lies beyond the screen's width of 540,
    // so it was not pulled in.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_GT(list.commands[0].origin.x, 540.0f);
}

TEST(AdOverlayView, ARewardedAdCoversTheScreenWithItsCountdownAndACloseControl) {
    // Declared before the overlay that is given it, so it is destroyed after the overlay.
    engine::MainThreadQueue queue;
    engine::AdOverlay overlay(queue, false);
    engine::AdOverlay::Presentation ad;
    ad.kind = engine::AdKind::Rewarded;
    ad.unitId = "unit-7";
    ad.duration = 15.0;
    overlay.Present(ad);
    // This banner is added but not made visible, so its name must not appear. The next line passes
    // the id of its banner straight on to make it visible.
    overlay.AddBanner({"banner-1", engine::AdSize::Banner(), engine::AdPosition::Bottom});
    overlay.SetBannerVisible(overlay.AddBanner({"banner-2", engine::AdSize::Banner(), engine::AdPosition::Bottom}), true);
    engine::UiDrawList list;
    const glm::vec2 screen(540, 960);
    const engine::AdOverlayLayout layout = engine::DrawAdOverlay(overlay, screen, list);
    EXPECT_TRUE(layout.fullScreen);
    ASSERT_TRUE(layout.closeOffered);
    // The close control lies in the top fifth of the screen, above 960 * 0.8 = 768, as y grows
    // upwards.
    EXPECT_GT(layout.closeButton.min.y, screen.y * 0.8f);
    EXPECT_LE(layout.closeButton.max.x, screen.x);
    // Looks for a part of the text, since a unit id may stand within a longer line.
    auto shows = [&](const std::string& text) {
        return std::any_of(list.commands.begin(), list.commands.end(),
                           [&](const UiCommand& c) { return c.text.find(text) != std::string::npos; });
    };
    // No time has passed since the ad was presented, so the countdown still shows the full
    // duration.
    EXPECT_TRUE(shows("Reward in 15 s"));
    EXPECT_TRUE(shows("unit-7"));
    EXPECT_TRUE(shows("banner-2"));
    EXPECT_FALSE(shows("banner-1"));
    // The banner strip lies along the bottom, 50 dp of a 360 dp wide screen.
    EXPECT_NEAR(list.commands[0].origin.y, 0.0f, 1e-3f);
    // One dp is 540 / 360 = 1.5 pixels here, so 50 dp make 75. The strip is the first command and
    // thus lies beneath the ad.
    EXPECT_NEAR(list.commands[0].Height(), 75.0f, 1e-3f);
}

TEST(AdOverlayView, WithTheHouseAdTheBannerAndTheCardShowTheGamesOwnAdStillMarkedAd) {
    engine::MainThreadQueue queue;
    engine::AdOverlay overlay(queue, false);
    engine::AdOverlay::Presentation ad;
    ad.kind = engine::AdKind::Rewarded;
    ad.unitId = "unit-7";
    ad.duration = 15.0;
    overlay.Present(ad);
    overlay.SetBannerVisible(overlay.AddBanner({"banner-1", engine::AdSize::Banner(), engine::AdPosition::Bottom}), true);
    engine::UiDrawList list;
    // The picture book is what brings in the house ad; the test before this one passes none and
    // gets the unit ids as text.
    const engine::AdOverlayLayout layout = engine::DrawAdOverlay(overlay, {540, 960}, list, &Pictures());
    // Must come before the lines that read the house ad's texts, as it stops the test when there
    // is none.
    ASSERT_NE(Pictures().House(), nullptr);
    // Counts whole texts, unlike the search by part above, so that "Ad" does not match longer
    // lines which contain it.
    auto count = [&](const std::string& text) {
        return std::count_if(list.commands.begin(), list.commands.end(), [&](const UiCommand& c) { return c.text == text; });
    };
    EXPECT_EQ(count("Ad"), 2) << "the banner and the card each keep the mark";
    EXPECT_EQ(count(Pictures().House()->banner), 1);
    EXPECT_EQ(count(Pictures().House()->title), 1);
    EXPECT_EQ(count("Reward in 15 s"), 1) << "the ad's flow is the network's, as before";
    EXPECT_TRUE(layout.closeOffered);
    // Goes through every command, because the plain ad's wording and unit id must not remain
    // anywhere beside the house ad.
    for (const UiCommand& command : list.commands) {
        EXPECT_EQ(command.text.find("Test"), std::string::npos) << command.text;
        EXPECT_EQ(command.text.find("unit-7"), std::string::npos) << command.text;
    }
    // One icon for the banner and one for the card.
    EXPECT_EQ(std::count_if(list.commands.begin(), list.commands.end(),
                            [](const UiCommand& c) { return c.kind == UiCommand::Kind::Icon; }),
              2);
}

// With neither an ad nor a banner the layout must offer no close control and leave the list empty,
// so the game stays uncovered.
TEST(AdOverlayView, NothingShownDrawsNothing) {
    engine::MainThreadQueue queue;
    engine::AdOverlay overlay(queue, false);
    engine::UiDrawList list;
    const engine::AdOverlayLayout layout = engine::DrawAdOverlay(overlay, {540, 960}, list);
    EXPECT_FALSE(layout.fullScreen);
    EXPECT_FALSE(layout.closeOffered);
    EXPECT_TRUE(list.commands.empty());
}

}  // namespace
