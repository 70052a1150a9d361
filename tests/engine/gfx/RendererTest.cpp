/*
 * Renders small worlds through a real OpenGL context and judges the pixels read back, along with
 * the renderer's own frame counts and ad layout. The fixture sets up a camera over a floor; a test
 * adds shapes, particles, screen nodes or an ad, draws, and samples chosen points. Colours are
 * compared with tolerances instead of stored images, so small shading differences do not fail a
 * test. Two tests build a second renderer with other options and draw the same world with it.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "GlContext.h"
#include "engine/core/Rotation.h"
#include "engine/gfx/ParticleBurst.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screenshot.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/ShaderSources.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"

namespace {

// Tests turn fractions of the screen into pixels with these, and the context, the world's screen
// size and the default viewport share them, so the sizes must stay in step.
constexpr int Width = 270;
constexpr int Height = 480;
const glm::vec4 FloorColour(0.85f, 0.8f, 0.69f, 1.0f);

// Each test gets a fresh context, renderer and world, so nothing drawn or created by one test
// reaches the next.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use renderer
        // without checking it for null.
        ASSERT_TRUE(context.Ready()) << "no OpenGL 3.3 context: run under xvfb-run";
        std::string error;
        renderer = engine::Renderer::Create(error);
        ASSERT_NE(renderer, nullptr) << error;
        world.SetScreenSize({Width, Height});
        engine::Node* eye = world.CreateNode("Main Camera");
        eye->SetPosition({0, 9, -8});
        // From 9 up and 8 back, a 50 degree downward pitch meets the floor about 9 / tan 50 = 7.6
        // further on, near z = -0.4. Shapes near the origin therefore appear close to the middle
        // of the picture.
        eye->SetRotation(engine::EulerToRotation({50, 0, 0}));
        eye->AddComponent<engine::Camera>()->background = {0.2f, 0.4f, 0.9f, 1.0f};
        Shape("floor", engine::PrimitiveShape::Plane, {40, 0, 40}, {0, 0, 0}, FloorColour);
    }

    void Shape(const std::string& name, engine::PrimitiveShape shape, glm::vec3 size, glm::vec3 position, glm::vec4 colour) {
        engine::Node* node = world.CreateNode(name);
        node->SetLocalPosition(position);
        auto* renderable = node->AddComponent<engine::Renderable>();
        renderable->shape = shape;
        renderable->size = size;
        renderable->SetColour(colour);
    }

    engine::Picture Draw(const engine::AdOverlay* ads = nullptr) {
        // Screen nodes are laid out before rendering, so rects created since the last frame have
        // their places when they are drawn.
        engine::UiInput::LayOut(world);
        renderer->Render(world, ads, {0, 0, Width, Height});
        return engine::ReadPixels({0, 0, Width, Height});
    }

    // The pixel at (x, y) from the bottom left, RGB 0..1.
    static glm::vec3 At(const engine::Picture& picture, int x, int y) {
        // The picture's rows start at the top with four bytes a pixel, so y is flipped: (0, 0) is
        // row 479 and starts at byte 479 * 270 * 4 = 517320. Nothing checks the range; x and y
        // must lie inside the full-size picture.
        const std::size_t i = (static_cast<std::size_t>(Height - 1 - y) * Width + static_cast<std::size_t>(x)) * 4;
        return glm::vec3(picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]) / 255.0f;
    }

    engine::Node* Canvas() {
        engine::Node* node = world.CreateNode("Canvas");
        node->AddComponent<engine::Canvas>();
        return node;
    }

    // A screen node filling [min, max] of the screen, in fractions from the bottom left.
    engine::Node* Rect(engine::Node* parent, glm::vec2 min, glm::vec2 max) {
        engine::Node* node = world.CreateNode("rect", parent);
        auto* rect = node->AddComponent<engine::UiRect>();
        rect->SetAnchors(min, max);
        // With no size added to the anchors, the rect is exactly the anchored area.
        rect->SetSizeDelta({0, 0});
        return node;
    }

    // The order of these members matters: they are destroyed from last to first, so the renderer
    // can release its OpenGL objects while the context still exists.
    gfx_test::GlContext context{Width, Height};
    std::unique_ptr<engine::Renderer> renderer;
    engine::World world;
};

TEST_F(RendererTest, EveryShaderCompilesAsGlsl330AndAsGlslEs300) {
    std::vector<std::string> uiFragments;
    for (int kind = 0; kind < engine::shaders::UiQuadKindCount; ++kind)
        uiFragments.push_back(engine::shaders::UiFragmentFor(static_cast<engine::shaders::UiQuadKind>(kind)));
    std::vector<std::pair<const char*, const char*>> programs = {
        {engine::shaders::ShapeVertex, engine::shaders::ShapeFragment},
        {engine::shaders::ShadowVertex, engine::shaders::ShadowFragment},
        {engine::shaders::ParticleVertex, engine::shaders::ParticleFragment}};
    // The pairs hold bare pointers into uiFragments, so they are taken after that vector is
    // complete; growing it later could move the strings and leave the pointers dangling.
    for (const std::string& fragment : uiFragments) programs.emplace_back(engine::shaders::UiVertex, fragment.c_str());
    const bool es = epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
    for (const auto& [vertex, fragment] : programs) {
        for (const engine::GlslDialect dialect : {engine::GlslDialect::Desktop330, engine::GlslDialect::Es300}) {
            if (dialect == engine::GlslDialect::Es300 && !es) continue;
            std::string error;
            const engine::ShaderProgram program(vertex, fragment, dialect, error);
            EXPECT_TRUE(program.Valid()) << error;
        }
    }
    // The skip comes last, so the desktop programs have been compiled and checked even on a driver
    // without the extension.
    if (!es) GTEST_SKIP() << "this driver cannot compile GLSL ES 3.00 in a desktop context";
}

TEST_F(RendererTest, TheFloorShowsItsOwnColourUnderABoxThatStandsOnIt) {
    Shape("crate", engine::PrimitiveShape::Box, {0.6f, 0.6f, 0.6f}, {0, 0.3f, 0}, {0.9f, 0.15f, 0.1f, 1});
    const engine::Picture picture = Draw();
    const engine::Camera& camera = *world.FindObjectOfType<engine::Camera>();
    // Projects a world point to its pixel, so the samples below are given as places in the scene
    // and follow the camera if it is moved.
    auto seen = [&](glm::vec3 point) {
        const glm::vec3 pixel = camera.WorldToScreenPoint(point);
        return At(picture, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    };
    // Lit from above, a floor facing up keeps its colour (the faint tiles aside).
    const glm::vec3 floor = seen({-3, 0, -2});
    EXPECT_LT(glm::distance(floor, glm::vec3(FloorColour)), 0.08f) << floor.r << " " << floor.g << " " << floor.b;
    // The crate's face towards the camera is drawn (not culled away), red and shaded.
    const glm::vec3 crate = seen({0, 0.3f, -0.3f});
    EXPECT_GT(crate.r, 0.5f);
    EXPECT_LT(crate.g, 0.35f);
    // Its blob shadow darkens the floor beside it.
    const glm::vec3 beside = seen({0.36f, 0, 0});
    EXPECT_LT(beside.r + beside.g + beside.b, floor.r + floor.g + floor.b - 0.1f);
    // One shadow for two shapes: the crate's, with none for the floor.
    EXPECT_EQ(renderer->LastFrame().shadows, 1u);
}

TEST_F(RendererTest, AMultisampledViewOfItsOwnSmoothsTheEdgesAndLandsInTheViewport) {
    Shape("crate", engine::PrimitiveShape::Box, {2, 2, 2}, {0, 1, 0}, {0.9f, 0.15f, 0.1f, 1});
    Shape("tilted", engine::PrimitiveShape::Cylinder, {1, 3, 1}, {-3, 1.5f, 1}, {0.1f, 0.3f, 0.9f, 1});
    std::string error;
    engine::Renderer::Options options;
    options.sceneSamples = 4;
    const auto smooth = engine::Renderer::Create(error, engine::RendererFiles::Read({}, {}, {}), options);
    ASSERT_NE(smooth, nullptr) << error;
    // Off the framebuffer's corner, as a wide window's portrait column is.
    const engine::Viewport column{10, 20, Width - 30, Height - 40};
    // The world's screen takes the column's size, so the projection fits the 240 by 440 area being
    // drawn.
    world.SetScreenSize({column.width, column.height});
    const auto draw = [&](engine::Renderer& with) {
        // Both renderers draw into the same framebuffer, so it is cleared first; otherwise the
        // second picture could keep pixels of the first.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        with.Render(world, nullptr, column);
        return engine::ReadPixels(column);
    };
    const engine::Picture plain = draw(*renderer);
    const engine::Picture sampled = draw(*smooth);
    ASSERT_EQ(plain.rgba.size(), sampled.rgba.size());
    // The same picture but along the edges, where the samples give colours in between.
    int differing = 0;
    for (std::size_t i = 0; i < plain.rgba.size(); i += 4) {
        int most = 0;
        // A pixel's difference is that of its worst colour channel, in steps of 255; 12 or less
        // counts as equal.
        for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(plain.rgba[i + c] - sampled.rgba[i + c]));
        differing += most > 12;
    }
    const int pixels = column.width * column.height;
    EXPECT_GT(differing, 100) << "edges smoothed";
    // The column has 240 * 440 = 105600 pixels, so fewer than 4224 may differ. The lower bound of
    // 100 shows that sampling took effect at all.
    EXPECT_LT(differing, pixels / 25) << "the rest as drawn without samples, in the same place";
}

TEST_F(RendererTest, AViewLeftForLaterIsBuiltByTheFirstFrameWithSomethingToDraw) {
    std::string error;
    engine::Renderer::Options options;
    options.sceneLater = true;
    const auto later = engine::Renderer::Create(error, engine::RendererFiles::Read({}, {}, {}), options);
    ASSERT_NE(later, nullptr) << error;
    engine::World empty;
    empty.SetScreenSize({Width, Height});
    engine::Node* eye = empty.CreateNode("Main Camera");
    eye->AddComponent<engine::Camera>()->background = {0.2f, 0.4f, 0.9f, 1.0f};
    later->Render(empty, nullptr, {0, 0, Width, Height});
    EXPECT_FALSE(later->SceneReady()) << "a camera over nothing needs no 3D passes";
    // The background must appear even though the 3D passes have not been built.
    EXPECT_LT(glm::distance(At(engine::ReadPixels({0, 0, Width, Height}), 5, 5), glm::vec3(0.2f, 0.4f, 0.9f)), 0.01f);

    // The fixture's world has a floor, so this same call must build the passes and already show
    // the floor, with no blank frame between.
    later->Render(world, nullptr, {0, 0, Width, Height});
    EXPECT_TRUE(later->SceneReady());
    const glm::vec3 floor = At(engine::ReadPixels({0, 0, Width, Height}), Width / 2, Height / 4);
    EXPECT_LT(glm::distance(floor, glm::vec3(FloorColour)), 0.08f);
}

TEST_F(RendererTest, AParticleBurstDrawsItsQuadsWhileItLasts) {
    auto* burst = world.CreateNode("effect")->AddComponent<engine::ParticleBurst>();
    burst->colours = {{1, 0, 1, 1}};
    burst->size = 0.5f;
    burst->lifetime = 1.0f;
    auto magenta = [&] {
        const engine::Picture picture = Draw();
        int count = 0;
        for (int y = 0; y < Height; y += 2) {
            for (int x = 0; x < Width; x += 2) {
                const glm::vec3 c = At(picture, x, y);
                // The floor is bright in red and blue too (0.85 and 0.69), so it is the limit on
                // green that keeps its 0.8 from being counted as magenta.
                count += c.r > 0.6f && c.b > 0.6f && c.g < 0.5f;
            }
        }
        return count;
    };
    world.Step(0.1);  // the burst starts
    world.Step(0.2);
    // Every second pixel is sampled both ways, so 50 hits stand for roughly 200 pixels on screen.
    EXPECT_GT(magenta(), 50);
    EXPECT_GT(renderer->LastFrame().particles, 0u);
    // Even counted from the end of the first step, 1.2 s have now passed, more than the burst's
    // lifetime of 1.0 s.
    world.Step(1.0);
    EXPECT_EQ(magenta(), 0);
}

TEST_F(RendererTest, ScreenImagesFillsAndTextsDrawOverTheView) {
    engine::Node* canvas = Canvas();
    Rect(canvas, {0.1f, 0.8f}, {0.4f, 0.9f})->AddComponent<engine::Image>()->SetColour({0.1f, 0.8f, 0.2f, 1});
    auto* bar = Rect(canvas, {0.1f, 0.6f}, {0.9f, 0.7f})->AddComponent<engine::Image>();
    bar->SetColour({1, 1, 0, 1});
    bar->fillMethod = engine::FillMethod::Horizontal;
    // The bar runs from 0.1 to 0.9 of the width, so half filled it ends at 0.5. The samples at 0.3
    // and 0.7 fall in the middle of the filled and the empty half.
    bar->SetFillAmount(0.5f);
    auto* label = Rect(canvas, {0.1f, 0.2f}, {0.9f, 0.4f})->AddComponent<engine::Text>();
    label->text = "MMMM";
    label->fontSize = 200;
    label->SetColour({1, 1, 1, 1});
    const engine::Picture picture = Draw();
    const glm::vec3 green = At(picture, static_cast<int>(Width * 0.25f), static_cast<int>(Height * 0.85f));
    EXPECT_LT(glm::distance(green, glm::vec3(0.1f, 0.8f, 0.2f)), 0.02f);
    const glm::vec3 filled = At(picture, static_cast<int>(Width * 0.3f), static_cast<int>(Height * 0.65f));
    const glm::vec3 empty = At(picture, static_cast<int>(Width * 0.7f), static_cast<int>(Height * 0.65f));
    EXPECT_LT(glm::distance(filled, glm::vec3(1, 1, 0)), 0.02f);
    EXPECT_GT(glm::distance(empty, glm::vec3(1, 1, 0)), 0.2f);
    // A pixel counts when all three channels exceed 0.95; the floor's strongest channel is 0.85,
    // so what shows behind the text does not add to the count.
    int white = 0;
    for (int y = static_cast<int>(Height * 0.2f); y < static_cast<int>(Height * 0.4f); ++y) {
        for (int x = static_cast<int>(Width * 0.1f); x < static_cast<int>(Width * 0.9f); ++x)
            white += glm::all(glm::greaterThan(At(picture, x, y), glm::vec3(0.95f)));
    }
    EXPECT_GT(white, 500) << "the letters";
}

TEST_F(RendererTest, AFullScreenAdCoversTheGameAndOffersItsCloseControl) {
    engine::MainThreadQueue queue;
    engine::AdOverlay ads(queue, false);
    engine::AdOverlay::Presentation ad;
    ad.kind = engine::AdKind::Interstitial;
    ad.unitId = "test-interstitial";
    ad.duration = 5.0;
    // No time passes in this test, so the close control has to be due at once to be offered in the
    // first frame.
    ad.closeDelay = 0.0;
    ads.Present(ad);
    const engine::Picture picture = Draw(&ads);
    // The layout belongs to the frame just rendered, so it is read after Draw. The check that a
    // close control is offered is fatal because its rectangle is used further down.
    EXPECT_TRUE(renderer->AdLayout().fullScreen);
    ASSERT_TRUE(renderer->AdLayout().closeOffered);
    // The floor is gone behind the dimmed backdrop; the card is light.
    EXPECT_GT(glm::distance(At(picture, 20, 40), glm::vec3(FloorColour)), 0.3f);
    const glm::vec3 card = At(picture, 30, Height / 2);
    // The three channels add up to at most 3, so 2.5 asks for a nearly white card.
    EXPECT_GT(card.r + card.g + card.b, 2.5f);
    const glm::vec2 close = renderer->AdLayout().closeButton.Center();
    EXPECT_GT(At(picture, static_cast<int>(close.x) + 8, static_cast<int>(close.y) + 8).r, 0.8f);
}

}  // namespace
