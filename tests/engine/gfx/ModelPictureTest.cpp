/*
 * Draws the shipped models with the real renderer in a hidden window, reads the pixels back and
 * judges the pictures by counting pixels that match a colour test or differ between two drawings.
 * The fixture creates the renderer once a GL context is current; a test then stages a model with a
 * camera aimed at it, draws, and inspects the result. The shader tests compile the model programs
 * alone, in both GLSL dialects where the driver allows it.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "GlContext.h"
#include "engine/core/Rotation.h"
#include "engine/gfx/ModelShaderSources.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screenshot.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/scene/World.h"

namespace {

// The window, the world's screen, the viewport and the pixel lookup all use this size, so At finds
// the right bytes only in a picture of Side x Side.
constexpr int Side = 256;
// The camera clears to this colour and Drawn compares against it, so both must use the same
// constant.
const glm::vec4 Background(0.2f, 0.4f, 0.9f, 1.0f);
const std::string ModelFolder = std::string(PIZZERIA_SOURCE_DIR) + "/assets/models";

using Pixel = std::function<bool(const glm::vec3&)>;

// Counts y from the last stored row and scales the bytes to 0..1, leaving out alpha. For x = 0, y
// = 0 the first byte is (255 x 256 + 0) x 4 = 261120.
glm::vec3 At(const engine::Picture& picture, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(Side - 1 - y) * Side + static_cast<std::size_t>(x)) * 4;
    return glm::vec3(picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]) / 255.0f;
}

int Count(const engine::Picture& picture, const Pixel& wanted) {
    int count = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) count += wanted(At(picture, x, y)) ? 1 : 0;
    return count;
}

// The tolerance is about 15 of 255 steps when a single channel differs; closer colours count as
// background.
bool Drawn(const glm::vec3& c) { return glm::distance(c, glm::vec3(Background)) > 0.06f; }

// Each model alone in front of the camera, as the renderer draws it (software GL under
// Xvfb draws the same pixels every run).
class ModelPictureTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may use the context and
    // renderer without checking them. The model count matters because a loop over an empty library
    // would pass without drawing anything.
    void SetUp() override {
        ASSERT_TRUE(context.Ready()) << "no OpenGL 3.3 context: run under xvfb-run";
        std::string error;
        renderer = engine::Renderer::Create(error, engine::FontAtlas::DefaultFontPath(), ModelFolder);
        ASSERT_NE(renderer, nullptr) << error;
        ASSERT_GT(renderer->Models().Count(), 0u);
        world.SetScreenSize({Side, Side});
    }

    // Puts `name` at the origin facing the camera and aims the camera at all of it.
    engine::Renderable* Stage(const std::string& name) {
        // The name must be one the library holds, as the index found is used directly.
        const engine::ModelLibrary& models = renderer->Models();
        const engine::Model& model = models.At(static_cast<std::size_t>(models.Find(name)));
        engine::Node* node = world.CreateNode(name);
        // Characters face +z, props show their working side to -z: both turn to the camera.
        if (model.Skinned()) node->SetRotation(engine::EulerToRotation({0, 180, 0}));
        auto* renderable = node->AddComponent<engine::Renderable>();
        renderable->shape = engine::PrimitiveShape::Model;
        renderable->model = name;
        renderable->size = glm::vec3(0.0f);
        const glm::vec3 middle = (model.boundsMin + model.boundsMax) * 0.5f;
        const float reach = glm::length(model.boundsMax - model.boundsMin) * 0.5f;
        engine::Node* eye = world.CreateNode("Main Camera");
        eye->SetTag(engine::Camera::MainCameraTag);
        // Half the diagonal of the model's box is taken as its radius and must fit within 25
        // degrees of the view's axis. A box of 2 x 2 x 2 has a radius of 1.73, so the camera
        // stands 1.73 / 0.466 + 0.2, about 3.9, from its middle.
        const float distance = reach / std::tan(glm::radians(25.0f)) + 0.2f;
        // The rotation is set before the position, because Forward, along which the camera is
        // moved back, depends on it.
        eye->SetRotation(engine::EulerToRotation({30, 0, 0}));
        eye->SetPosition(middle - eye->Forward() * distance);
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->background = Background;
        return renderable;
    }

    // Renders the world as it stands and reads the pixels straight back, before another drawing
    // can replace them. With PIZZERIA_TEST_BINARY_DIR set, the picture is also written as a PNG to
    // look at; a repeated name overwrites the earlier one.
    engine::Picture Draw(const std::string& name) {
        renderer->Render(world, nullptr, {0, 0, Side, Side});
        engine::Picture picture = engine::ReadPixels({0, 0, Side, Side});
        if (const char* folder = std::getenv("PIZZERIA_TEST_BINARY_DIR")) {
            const std::string out = std::string(folder) + "/model-pictures";
            std::filesystem::create_directories(out);
            engine::WritePng(out + "/" + name + ".png", picture);
        }
        return picture;
    }

    // Members are destroyed in reverse order, so the context declared first outlives the renderer,
    // which can still release its GL objects while the context is current.
    gfx_test::GlContext context{Side, Side};
    std::unique_ptr<engine::Renderer> renderer;
    engine::World world;
};

TEST_F(ModelPictureTest, TheModelShadersCompileAsGlsl330AndAsGlslEs300) {
    // A desktop context accepts the ES 3.00 dialect only with this extension; without it that half
    // is skipped and GLSL 3.30 is still tested.
    const bool es = epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
    for (const engine::GlslDialect dialect : {engine::GlslDialect::Desktop330, engine::GlslDialect::Es300}) {
        if (dialect == engine::GlslDialect::Es300 && !es) continue;
        std::string error;
        const engine::ShaderProgram program(engine::shaders::ModelVertex, engine::shaders::ModelFragment, dialect, error);
        EXPECT_TRUE(program.Valid()) << error;
    }
}

// The characters' programs are the same body built with its skinning, blended or rigid; a
// fault behind an #ifdef would only show once such a character is drawn.
TEST_F(ModelPictureTest, TheSkinnedModelShaderCompilesAsGlsl330AndAsGlslEs300) {
    const bool es = epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
    for (const engine::GlslDialect dialect : {engine::GlslDialect::Desktop330, engine::GlslDialect::Es300}) {
        if (dialect == engine::GlslDialect::Es300 && !es) continue;
        for (const bool rigid : {false, true}) {
            SCOPED_TRACE(rigid ? "rigid" : "blended");
            std::string error;
            // The source is kept in a named string because the program is given a pointer into it.
            const std::string vertex = engine::shaders::ModelSkinnedVertex(rigid);
            const engine::ShaderProgram program(vertex.c_str(), engine::shaders::ModelFragment, dialect, error);
            ASSERT_TRUE(program.Valid()) << error;
            // GL gives -1 for a uniform the linked program doesn't use, so a location of 0 or more
            // shows that the joints take part in the result.
            EXPECT_GE(program.Uniform("u_joints"), 0) << "the skinning was compiled out";
        }
    }
}

// Every shipped model covers a fair part of its picture, drawn from its own model (not
// the box a missing model falls back to) and showing the colours that make it read.
TEST_F(ModelPictureTest, EveryModelFillsItsPictureInItsKeyColours) {
    // Lighting shifts the colours, so these tests use wide ranges and differences between channels
    // instead of exact values. Green, for one, accepts (0.3, 0.5, 0.3), where it leads both other
    // channels by 0.2.
    const Pixel white = [](const glm::vec3& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.8f; };
    const Pixel red = [](const glm::vec3& c) { return c.r > 0.55f && c.g < 0.4f && c.b < 0.35f; };
    const Pixel green = [](const glm::vec3& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; };
    const Pixel cheese = [](const glm::vec3& c) { return c.r > 0.75f && c.g > 0.6f && c.b < 0.55f; };
    const Pixel skin = [](const glm::vec3& c) { return c.r > 0.75f && c.g > 0.5f && c.g < 0.85f && c.b > 0.35f && c.b < 0.7f; };
    const Pixel wood = [](const glm::vec3& c) { return c.r > 0.3f && c.r > c.g + 0.1f && c.g > c.b && c.b < 0.35f; };
    const Pixel blue = [](const glm::vec3& c) { return c.b > c.r + 0.25f && c.b > 0.5f; };
    // A model without an entry here is still drawn and measured for coverage, but its colours
    // aren't checked.
    const std::vector<std::pair<std::string, std::vector<Pixel>>> keys = {
        {"chef", {white, skin}},        {"waiter", {white, skin}},       {"customer_a", {skin}},
        {"customer_b", {skin}},         {"customer_c", {skin}},          {"pizza", {cheese, red}},
        {"pizza_machine", {red, white}}, {"money", {green}},             {"table_small", {red, white, wood}},
        {"table_large", {red, white}},  {"chair", {wood}},               {"delivery_counter", {blue}},
        {"bike", {red}},                {"plant", {green}},              {"spot_marker", {blue, white}},
        {"door_leaf", {wood}},          {"pizza_box", {wood}}};
    const engine::ModelLibrary& models = renderer->Models();
    for (std::size_t m = 0; m < models.Count(); ++m) {
        const std::string name = models.At(m).name;
        SCOPED_TRACE(name);
        // The roots are copied first, since destroying a node changes the list being walked.
        // Clearing them also removes the previous camera.
        for (engine::Node* node : std::vector<engine::Node*>(world.Roots().begin(), world.Roots().end()))
            world.DestroyImmediate(node);
        Stage(name);
        const engine::Picture picture = Draw(name);
        EXPECT_EQ(renderer->LastFrame().models, 1u);
        const double covered = Count(picture, Drawn) / double(Side * Side);
        // Of 65536 pixels, a model must cover more than 2621 and fewer than 62260: enough to be
        // seen, but not so much that it hides the background.
        EXPECT_GT(covered, 0.04);
        EXPECT_LT(covered, 0.95);
        for (const auto& [model, wanted] : keys) {
            if (model != name) continue;
            for (std::size_t k = 0; k < wanted.size(); ++k) EXPECT_GT(Count(picture, wanted[k]), 20) << "key colour " << k;
        }
    }
}

TEST_F(ModelPictureTest, ATintedCustomerWearsItsColourAndARunningChefMovesItsLimbs) {
    engine::Renderable* customer = Stage("customer_a");
    customer->SetColour({0.1f, 0.75f, 0.2f, 1.0f});
    // The limits leave room for shade: the tint at 70 % brightness is (0.07, 0.53, 0.14) and still
    // counts.
    const Pixel shirt = [](const glm::vec3& c) { return c.g > 0.45f && c.r < 0.3f && c.b < 0.35f; };
    EXPECT_GT(Count(Draw("customer_a_tinted"), shirt), 200);
    // The customer is removed at once so that it doesn't stand in the chef's place at the origin.
    world.DestroyImmediate(customer->GetNode());

    engine::Renderable* chef = Stage("chef");
    auto* animator = chef->GetNode()->AddComponent<engine::Animator>();
    animator->SetClips({"idle", "run"});
    // State 1 goes with the second clip in the list, run, as the clips count from 0.
    animator->SetInteger("state", 1);
    world.Step(0.3);
    const engine::Picture stride = Draw("chef_run_a");
    // Another quarter of a second brings the run to a different pose for comparison with the
    // first.
    world.Step(0.25);
    const engine::Picture other = Draw("chef_run_b");
    // The character stays in place: only its swinging arms and legs change pixels.
    int changed = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) changed += glm::distance(At(stride, x, y), At(other, x, y)) > 0.1f ? 1 : 0;
    EXPECT_GT(changed, 300);
}

// A static model's instances stay on the GPU while they do not change: a prop moved or
// turned after a frame must be drawn where it is now, as a renderer new to the scene
// draws it.
TEST_F(ModelPictureTest, AStaticModelChangedBetweenFramesIsDrawnAsItIsNow) {
    const std::vector<std::pair<std::string, std::function<void(engine::Node&)>>> changes = {
        {"moved", [](engine::Node& node) { node.SetPosition(node.Position() + glm::vec3(0.3f, 0.0f, 0.0f)); }},
        {"turned", [](engine::Node& node) { node.SetRotation(engine::EulerToRotation({0, 40, 0})); }}};
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        for (engine::Node* node : std::vector<engine::Node*>(world.Roots().begin(), world.Roots().end()))
            world.DestroyImmediate(node);
        engine::Renderable* machine = Stage("pizza_machine");
        const engine::Picture before = Draw("pizza_machine_before");
        // Exact comparison of bytes is meaningful only if an unchanged scene repeats them, so this
        // is established before the change. The second drawing also gives the renderer a frame in
        // which it can reuse its instances.
        EXPECT_EQ(Draw("pizza_machine_again").rgba, before.rgba) << "an unchanged frame draws the same";
        change(*machine->GetNode());
        const engine::Picture after = Draw("pizza_machine_" + what);
        // The change must be visible; otherwise the comparison with the fresh renderer could pass
        // even with the old position still in use.
        EXPECT_NE(after.rgba, before.rgba);
        std::string error;
        const auto fresh = engine::Renderer::Create(error, engine::FontAtlas::DefaultFontPath(), ModelFolder);
        ASSERT_NE(fresh, nullptr) << error;
        // Draw would use the fixture's renderer, so the new one is called directly. It draws over
        // the same window, which is harmless because the earlier picture has already been copied
        // out.
        fresh->Render(world, nullptr, {0, 0, Side, Side});
        EXPECT_EQ(engine::ReadPixels({0, 0, Side, Side}).rgba, after.rgba);
    }
}

}  // namespace
