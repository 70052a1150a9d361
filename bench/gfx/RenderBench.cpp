// The renderer on level 1 fully furnished: every purchasable spot unlocked, play started
// and customers seated. Gathering (our CPU work, no GL) runs anywhere; the frame itself
// needs a display (xvfb-run) and reports the time of a whole 540 x 960 frame, finished,
// drawn as the desktop game draws it: into a window without samples or depth, the 3D view
// multisampled 4x in the renderer's own framebuffer. A window asked for samples is no
// measure of that: under Xvfb such a window smooths no edges.
// BENCH_GFX_SCREENSHOT=FILE.png keeps a picture of the last frame.
//
// Budgets: the frame 7.6 ms on Mesa's software GL (what it took before the characters and
// props became skinned and static models), our gathering 0.2 ms. Each benchmark reports
// `ofBudget`, its mean time as a fraction of its budget: above 1 is over. The frame also
// reports `ourCpuMs` (our gathering and GL calls, the driver's vertex work inside them) and
// `allCpuMs` (every thread of the process, the rasteriser's included).
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/data/SceneLoader.h"
#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/FrameContent.h"
#include "engine/gfx/GlApi.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/RendererFiles.h"
#include "engine/gfx/Screenshot.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UiInput.h"
#include "game/GameComponents.h"
#include "engine/ui/ScreenGroup.h"
#include "game/economy/PositionKey.h"
#include "game/economy/SpaceController.h"
#include "game/ui/FirstPlayHint.h"
#include "game/ui/UIManager.h"

#include <GLFW/glfw3.h>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;
constexpr double FrameBudgetMs = 7.6;
constexpr double GatherBudgetMs = 0.2;
// As the desktop game asks for (app/desktop/DesktopGame.cpp).
constexpr int SceneSamples = 4;

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The game as the application runs it (app/GameSession), headless, with its systems in
// the same order.
class Restaurant {
public:
    Restaurant() : prefs_(engine::PreferenceStore::OpenInMemory()), platform_(Settings()) {
        RegisterGameComponents(registry_);
        std::vector<engine::LoadError> errors;
        engine::GameData data = engine::GameData::Load(std::string(PIZZERIA_SOURCE_DIR) + "/assets", registry_, errors);
        world.SetScreenSize({Width, Height});
        world.AddSystem<engine::PlatformSystem>(platform_);
        world.AddSystem<engine::Physics>(world);
        world.AddSystem<engine::Navigation>(world);
        world.AddSystem<engine::UiInput>();
        loader_ = &world.AddSystem<engine::SceneLoader>(std::move(data), registry_);
        world.AddSystem<engine::PreferenceSystem>(*prefs_);
        loader_->LoadScene(world, 0);
        Run(1.0);
        // Every spot bought: its unlock entry makes it put its item in place at the start.
        loader_->LoadScene(world, 1);
        Run(0.1);
        for (const SpaceController* spot : world.FindObjectsOfType<SpaceController>())
            prefs_->SetString(PositionKey(spot->GetNode()->Position()), "Enble");
        // A returning player: the first-play hint has been shown already.
        prefs_->SetInt(FirstPlayHint::StoredKey, 1);
        loader_->LoadScene(world, 1);
        Run(0.1);
        // As after the level button and tap to play: the level selection gone, play started.
        if (UIManager* ui = UIManager::Instance.Get()) {
            if (engine::ScreenGroup* selection = ui->LevelSelectionScreen.Get()) selection->Hide();
            ui->OnClickTapToPlay();
        }
        Run(30.0);
    }

    void Run(double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) world.Step(1.0 / 60.0);
    }

    engine::World world;
    engine::PlatformServices& Platform() { return platform_; }

private:
    static engine::PlatformSettings Settings() {
        engine::PlatformSettings settings;
        settings.remoteConfig.url = "file://" + std::string(PIZZERIA_SOURCE_DIR) + "/assets/remote_config.json";
        return settings;
    }

    engine::ComponentRegistry registry_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    engine::PlatformServices platform_;
    engine::SceneLoader* loader_ = nullptr;
};

Restaurant& Level1() {
    static Restaurant restaurant;
    return restaurant;
}

// A hidden window's context for the frames, made as the desktop window makes its own
// (app/desktop/DesktopWindow.cpp): no samples, no depth, EGL first; none without a display.
GLFWwindow* Context() {
    static GLFWwindow* window = [] {
        if (!glfwInit()) return static_cast<GLFWwindow*>(nullptr);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_SAMPLES, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        GLFWwindow* made = glfwCreateWindow(Width, Height, "bench", nullptr, nullptr);
        if (!made) {
            glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
            made = glfwCreateWindow(Width, Height, "bench", nullptr, nullptr);
        }
        if (made) glfwMakeContextCurrent(made);
        return made;
    }();
    return window;
}

std::string ModelFolder() { return std::string(PIZZERIA_SOURCE_DIR) + "/assets/models"; }

// Our own CPU work per frame: the scene and screens into draw lists and the screen
// mesh, as Renderer::Render does before it calls GL. Needs no display.
void GatherLevel1(benchmark::State& state) {
    Restaurant& level = Level1();
    auto font = engine::FontAtlas::Load(engine::FontAtlas::DefaultFontPath());
    const engine::ModelLibrary models = engine::ModelLibrary::LoadFolder(ModelFolder());
    const engine::PictureBook pictures = engine::PictureBook::Load(std::string(PIZZERIA_SOURCE_DIR) + "/assets/ui");
    engine::FrameContent content;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) content.Gather(level.world, &level.Platform().AdScreen(), font.get(), &models, &pictures);
    const double meanMs = Milliseconds(std::chrono::steady_clock::now() - start) / static_cast<double>(state.iterations());
    state.counters["ofBudget"] = meanMs / GatherBudgetMs;
    state.counters["shapes"] = static_cast<double>(content.Scene().ShapeCount());
    state.counters["models"] = static_cast<double>(content.Scene().ModelCount());
    // What the models hand the vertex stage each frame.
    const engine::SceneDrawList& scene = content.Scene();
    std::size_t triangles = 0;
    std::size_t skinnedTriangles = 0;
    for (std::size_t m = 0; m < scene.models.size() && m < models.Count(); ++m)
        triangles += scene.models[m].size() * models.At(m).indices.size() / 3;
    for (const engine::SkinnedDraw& draw : scene.skinned) skinnedTriangles += models.At(draw.model).indices.size() / 3;
    state.counters["triangles"] = static_cast<double>(triangles + skinnedTriangles);
    state.counters["skinnedTriangles"] = static_cast<double>(skinnedTriangles);
    state.counters["characters"] = static_cast<double>(scene.skinned.size());
    state.counters["shadows"] = static_cast<double>(content.Scene().shadows.size());
    state.counters["screenQuads"] = static_cast<double>(content.Mesh().QuadCount());
}
BENCHMARK(GatherLevel1)->Unit(benchmark::kMicrosecond);

// A whole frame at 540 x 960 with the 3D view multisampled 4x, waited for: the frame time.
void RenderLevel1(benchmark::State& state) {
    if (!Context()) return state.SkipWithError("no display: run under xvfb-run");
    Restaurant& level = Level1();
    std::string error;
    engine::Renderer::Options options;
    options.sceneSamples = SceneSamples;
    auto renderer = engine::Renderer::Create(
        error,
        engine::RendererFiles::Read(engine::FontAtlas::DefaultFontPath(), ModelFolder(),
                                    std::string(PIZZERIA_SOURCE_DIR) + "/assets/ui"),
        options);
    if (!renderer) return state.SkipWithError(error.c_str());
    // The first frame bakes the glyphs it shows; a steady frame does not.
    renderer->Render(level.world, &level.Platform().AdScreen(), {0, 0, Width, Height});
    glFinish();
    double ourCpu = 0.0;
    const std::clock_t processStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        renderer->Render(level.world, &level.Platform().AdScreen(), {0, 0, Width, Height});
        glFinish();
        ourCpu += renderer->LastFrame().submitMilliseconds + renderer->LastFrame().prepareMilliseconds;
    }
    const double meanMs = Milliseconds(std::chrono::steady_clock::now() - start) / static_cast<double>(state.iterations());
    const double processMs = 1000.0 * static_cast<double>(std::clock() - processStart) / CLOCKS_PER_SEC;
    state.counters["ourCpuMs"] = benchmark::Counter(ourCpu, benchmark::Counter::kAvgIterations);
    // The work of every thread, the rasteriser's too: unlike the frame time it hardly
    // depends on how many cores the machine's other work leaves free.
    state.counters["allCpuMs"] = benchmark::Counter(processMs, benchmark::Counter::kAvgIterations);
    state.counters["ofBudget"] = meanMs / FrameBudgetMs;
    if (const char* path = std::getenv("BENCH_GFX_SCREENSHOT"); path && *path)
        engine::WritePng(path, engine::ReadPixels({0, 0, Width, Height}));
}
BENCHMARK(RenderLevel1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
