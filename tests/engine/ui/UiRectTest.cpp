#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiInput.h"

namespace {

using namespace ui_test;

// A change of what a canvas's size and scale factor are made from, by name.
struct CanvasChange {
    const char* what;
    void (*change)(engine::World& world, engine::Canvas& canvas);
};

std::vector<CanvasChange> CanvasInputChanges() {
    return {
        {"screen size", [](engine::World& w, engine::Canvas&) { w.SetScreenSize({720, 960}); }},
        {"reference resolution", [](engine::World&, engine::Canvas& k) { k.referenceResolution = {800, 600}; }},
        {"width or height", [](engine::World&, engine::Canvas& k) { k.matchWidthOrHeight = 1.0f; }},
    };
}

void ExpectRect(const engine::Rect& rect, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(rect.min.x, min.x, 1e-3f);
    EXPECT_NEAR(rect.min.y, min.y, 1e-3f);
    EXPECT_NEAR(rect.max.x, max.x, 1e-3f);
    EXPECT_NEAR(rect.max.y, max.y, 1e-3f);
}

TEST(UiRect, AnchorsPivotAndSizePlaceTheRectangleOnScreen) {
    engine::World world;  // 1080 x 1920: the reference resolution, one pixel per unit
    engine::Node* canvas = MakeCanvas(world)->GetNode();
    // 200 x 100, pivot at its top-right corner, 20 units in from the screen's top-right corner.
    engine::UiRect* corner = MakeRect(world, canvas, "Corner", {200, 100});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({-20, -20});
    ExpectRect(corner->ScreenRect(), {860, 1800}, {1060, 1900});
    // Stretched along the bottom edge, 10 units in from each side, 50 high.
    engine::UiRect* bar = MakeRect(world, canvas, "Bar", {-20, 50});
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetAnchoredPosition({0, 10});
    ExpectRect(bar->ScreenRect(), {10, 10}, {1070, 60});
    // A child frames itself in its parent's rectangle.
    engine::UiRect* icon = MakeRect(world, bar->GetNode(), "Icon", {30, 30});
    icon->SetAnchors({0, 0.5f}, {0, 0.5f});
    icon->SetPivot({0, 0.5f});
    ExpectRect(icon->ScreenRect(), {10, 20}, {40, 50});
}

TEST(UiRect, AChildGivenOnlyAnchorsSitsAtItsAnchorPointWhateverItsFramesPivot) {
    // Set up as a scene file does: a new node, then anchors and size, no anchored position.
    for (const glm::vec2 framePivot :
         {glm::vec2(0.5f), glm::vec2(0, 0.5f), glm::vec2(1, 0.5f), glm::vec2(0, 0), glm::vec2(1, 1)}) {
        engine::World world;
        world.AddSystem<engine::UiInput>();
        engine::Node* canvas = MakeCanvas(world)->GetNode();
        engine::UiRect* track = MakeRect(world, canvas, "Track", {400, 40}, {100, 0});
        track->SetPivot(framePivot);
        const engine::Rect frame = track->ScreenRect();

        auto* fill = world.CreateNode("Fill", track->GetNode())->AddComponent<engine::UiRect>();
        fill->SetAnchors({0, 0}, {1, 1});
        fill->SetSizeDelta({0, 0});
        auto* knob = world.CreateNode("Knob", track->GetNode())->AddComponent<engine::UiRect>();
        knob->SetAnchors({1, 0.5f}, {1, 0.5f});
        knob->SetPivot({1, 0.5f});
        knob->SetSizeDelta({40, 40});
        // Given no fields at all, a rectangle sits on its frame's middle once laid out.
        auto* middle = world.CreateNode("Middle", track->GetNode())->AddComponent<engine::UiRect>();
        for (int laidOut = 0; laidOut < 2; ++laidOut) {
            SCOPED_TRACE(testing::Message() << "frame pivot " << framePivot.x << ", " << framePivot.y
                                            << (laidOut ? " after a frame" : ""));
            ExpectRect(fill->ScreenRect(), frame.min, frame.max);
            EXPECT_NEAR(fill->AnchoredPosition().x, 0.0f, 1e-3f);
            ExpectRect(knob->ScreenRect(), {frame.max.x - 40, frame.min.y}, frame.max);
            if (laidOut) {
                EXPECT_NEAR(middle->ScreenRect().Center().x, frame.Center().x, 1e-3f);
                EXPECT_NEAR(middle->ScreenRect().Center().y, frame.Center().y, 1e-3f);
            }
            world.Step(0.02);
        }
    }
}

TEST(UiRect, ScalesWithTheScreenAndKeepsItsAnchoredPlace) {
    engine::World world;
    world.AddSystem<engine::UiInput>();
    engine::Canvas* canvas = MakeCanvas(world);
    engine::UiRect* corner = MakeRect(world, canvas->GetNode(), "Corner", {200, 100});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({-20, -20});
    // Half the reference resolution but wider: the scale blends the width and height ratios.
    world.SetScreenSize({720, 960});
    world.Step(0.02);
    const float scale = canvas->ScaleFactor();
    EXPECT_NEAR(scale, std::sqrt((720.0f / 1080.0f) * (960.0f / 1920.0f)), 1e-5f);
    ExpectRect(corner->ScreenRect(), {720 - 220 * scale, 960 - 120 * scale}, {720 - 20 * scale, 960 - 20 * scale});
    EXPECT_NEAR(corner->AnchoredPosition().x, -20.0f, 1e-3f);
}

// UiInput keeps the world's canvases between frames: one made later must be laid out
// too, and one destroyed must leave the list before its memory goes.
TEST(UiInput, LaysOutCanvasesMadeAndDestroyedAfterItsFirstFrames) {
    engine::World world;
    world.AddSystem<engine::UiInput>();
    engine::Canvas* first = MakeCanvas(world);
    world.Step(0.02);
    engine::Canvas* later = MakeCanvas(world);
    engine::UiRect* corner = MakeRect(world, later->GetNode(), "Corner", {200, 100});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({-20, -20});
    world.SetScreenSize({720, 960});
    world.Step(0.02);
    const float scale = later->ScaleFactor();
    ExpectRect(corner->ScreenRect(), {720 - 220 * scale, 960 - 120 * scale}, {720 - 20 * scale, 960 - 20 * scale});
    world.DestroyImmediate(first->GetNode());
    world.Step(0.02);  // the first canvas is freed at the end of this frame
    world.SetScreenSize({1080, 1920});
    world.Step(0.02);
    ExpectRect(corner->ScreenRect(), {860, 1800}, {1060, 1900});
}

// The canvas keeps its scale factor while its inputs stay: a change of any of them must
// give what a canvas made afresh with the same inputs gives.
TEST(Canvas, TheScaleFactorFollowsEachOfItsInputs) {
    std::vector<CanvasChange> changes = CanvasInputChanges();
    changes.push_back({"no screen", [](engine::World& w, engine::Canvas&) { w.SetScreenSize({0, 960}); }});
    for (const auto& c : changes) {
        engine::World world;
        world.SetScreenSize({1000, 1000});
        engine::Canvas* canvas = MakeCanvas(world);
        const float before = canvas->ScaleFactor();
        c.change(world, *canvas);
        engine::Canvas* fresh = MakeCanvas(world);
        fresh->referenceResolution = canvas->referenceResolution;
        fresh->matchWidthOrHeight = canvas->matchWidthOrHeight;
        EXPECT_NE(canvas->ScaleFactor(), before) << c.what;
        EXPECT_EQ(canvas->ScaleFactor(), fresh->ScaleFactor()) << c.what;
        EXPECT_EQ(canvas->Size(), fresh->Size()) << c.what;
    }
}

// UiInput leaves a canvas alone while what placed it stays: a change of any of it, or of
// the canvas node by someone else, must have it placed again at the next frame, and the
// rectangles under it follow, as on a canvas laid out for the first time.
TEST(UiInput, ACanvasIsPlacedAgainAfterAnyChangeOfWhatPlacesIt) {
    std::vector<CanvasChange> changes = CanvasInputChanges();
    for (CanvasChange c : std::initializer_list<CanvasChange>{
             {"node moved", [](engine::World&, engine::Canvas& k) { k.GetNode()->SetLocalPosition({3, 4, 0}); }},
             {"node turned",
              [](engine::World&, engine::Canvas& k) { k.GetNode()->SetLocalRotation(glm::quat(glm::vec3(0, 0, 0.5f))); }},
             {"node scaled", [](engine::World&, engine::Canvas& k) { k.GetNode()->SetLocalScale(glm::vec3(2.0f)); }},
         })
        changes.push_back(c);
    for (const auto& c : changes) {
        engine::World world;
        world.AddSystem<engine::UiInput>();
        world.SetScreenSize({1000, 1000});
        engine::Canvas* canvas = MakeCanvas(world);
        engine::UiRect* corner = MakeRect(world, canvas->GetNode(), "Corner", {200, 100});
        corner->SetAnchors({1, 1}, {1, 1});
        corner->SetPivot({1, 1});
        for (int frame = 0; frame < 3; ++frame) world.Step(0.02);
        c.change(world, *canvas);
        world.Step(0.02);
        const glm::vec2 screen = world.ScreenSize();
        const float scale = canvas->ScaleFactor();
        EXPECT_EQ(canvas->GetNode()->LocalPosition(), glm::vec3(screen * 0.5f, 0.0f)) << c.what;
        EXPECT_EQ(canvas->GetNode()->LocalRotation(), glm::quat(1, 0, 0, 0)) << c.what;
        EXPECT_EQ(canvas->GetNode()->LocalScale(), glm::vec3(scale)) << c.what;
        ExpectRect(corner->ScreenRect(), screen - glm::vec2(200, 100) * scale, screen);
    }
}

TEST(UiRect, MovingTheNodeMovesTheRectangle) {
    engine::World world;
    engine::Node* canvas = MakeCanvas(world)->GetNode();
    engine::UiRect* note = MakeRect(world, canvas, "Note", {10, 10});
    note->GetNode()->SetPosition({100, 200, 0});  // world positions under a canvas are screen pixels
    ExpectRect(note->ScreenRect(), {95, 195}, {105, 205});
    EXPECT_NEAR(note->AnchoredPosition().x, 100.0f - 540.0f, 1e-3f);
    note->GetNode()->SetLocalScale(glm::vec3(2.0f));
    ExpectRect(note->ScreenRect(), {90, 190}, {110, 210});
}

// A panel stretched across the canvas (40 units in from each side) with a probe pinned to
// its top-right corner, and another panel to move the probe into; laid out once. Made one
// by one, or `fromTemplate`: the panel and its probe in one instantiation, their fields set
// before either is created, as a template file's are.
struct PinnedProbe {
    engine::World world;
    engine::Canvas* canvas = nullptr;
    engine::UiRect* panel = nullptr;
    engine::UiRect* other = nullptr;
    engine::UiRect* probe = nullptr;

    explicit PinnedProbe(bool fromTemplate = false) {
        world.AddSystem<engine::UiInput>();
        canvas = MakeCanvas(world);
        const auto build = [this](engine::World& w, engine::Node* parent) {
            panel = MakeRect(w, parent, "Panel", {-80, 300});
            panel->SetAnchors({0, 0.5f}, {1, 0.5f});
            probe = MakeRect(w, panel->GetNode(), "Probe", {10, 10}, {0, 0}, {1, 1});
            return panel->GetNode();
        };
        if (fromTemplate) world.Instantiate(engine::FunctionTemplate("PanelWithProbe", build), canvas->GetNode());
        else build(world, canvas->GetNode());
        other = MakeRect(world, canvas->GetNode(), "Other", {200, 200}, {100, -500});
        world.Step(0.02);
    }
    // The probe's centre from the top-right corner of the rectangle it frames itself in.
    glm::vec2 ProbeFromCorner(const engine::UiRect& frame) const { return probe->ScreenRect().Center() - frame.ScreenRect().max; }
};

TEST(UiRect, ALaidOutRectangleFollowsEveryLaterChangeOfItsFrame) {
    struct Case {
        const char* change;
        std::function<void(PinnedProbe&)> before;  // then a frame
        std::function<void(PinnedProbe&)> after;   // then a frame
        bool inOther;
    };
    const auto nothing = [](PinnedProbe&) {};
    for (const Case& c : std::initializer_list<Case>{
             {"panel resized", nothing, [](PinnedProbe& ui) { ui.panel->SetSizeDelta({-300, 120}); }, false},
             {"panel anchors", nothing, [](PinnedProbe& ui) { ui.panel->SetAnchors({0.1f, 0}, {0.9f, 1}); }, false},
             {"panel pivot", nothing, [](PinnedProbe& ui) { ui.panel->SetPivot({0, 0}); }, false},
             {"moved to another frame, which is then resized",
              [](PinnedProbe& ui) { ui.probe->GetNode()->SetParent(ui.other->GetNode()); },
              [](PinnedProbe& ui) { ui.other->SetSizeDelta({400, 100}); }, true},
             {"screen size", nothing, [](PinnedProbe& ui) { ui.world.SetScreenSize({1080, 2400}); }, false},
             {"screen size while the canvas is off",
              [](PinnedProbe& ui) { ui.canvas->GetNode()->SetActive(false); },
              [](PinnedProbe& ui) {
                  ui.world.SetScreenSize({1200, 1920});
                  ui.world.Step(0.02);
                  ui.canvas->GetNode()->SetActive(true);
              },
              false},
         }) {
        for (const bool fromTemplate : {false, true}) {
            PinnedProbe ui(fromTemplate);
            c.before(ui);
            ui.world.Step(0.02);
            const engine::UiRect& frame = c.inOther ? *ui.other : *ui.panel;
            const glm::vec2 pinned = ui.ProbeFromCorner(frame);
            c.after(ui);
            ui.world.Step(0.02);
            EXPECT_NEAR(ui.ProbeFromCorner(frame).x, pinned.x, 1e-3f) << c.change << (fromTemplate ? ", from a template" : "");
            EXPECT_NEAR(ui.ProbeFromCorner(frame).y, pinned.y, 1e-3f) << c.change << (fromTemplate ? ", from a template" : "");
        }
    }
}

}  // namespace
