/*
 * Draws one frame: gathers the world into lists, draws the 3D view if there is something in it,
 * then the screens over it. Create moves the files in and builds the screen pass; PrepareScene
 * builds the 3D passes, called either by Create or by the first Render that needs them. The passes
 * are given pointers to font_ and models_, so those members are filled before the passes are
 * built.
 */
#include "engine/gfx/Renderer.h"

#include <chrono>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/StartupClock.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(std::string& error, const std::string& fontPath, const std::string& modelFolder,
                                           const std::string& pictureFolder) {
    return Create(error, RendererFiles::Read(fontPath, modelFolder, pictureFolder), Options{});
}

std::unique_ptr<Renderer> Renderer::Create(std::string& error, RendererFiles files, const Options& options) {
    std::unique_ptr<Renderer> renderer(new Renderer());
    renderer->options_ = options;
    renderer->dialect_ = CurrentDialect();
    if (options.sceneSamples > 0 && renderer->dialect_ != GlslDialect::Desktop330) {
        Log::Warning("renderer: no multisampled 3D view of its own on OpenGL ES; drawn without");
        renderer->options_.sceneSamples = 0;
    }
    renderer->font_ = std::move(files.font);
    renderer->models_ = std::move(files.models);
    renderer->pictures_ = std::move(files.pictures);
    renderer->hasPictures_ = files.hasPictures;
    renderer->ui_ = std::make_unique<UiPass>(renderer->dialect_, renderer->font_.get(), error, std::move(files.icons));
    if (!renderer->ui_->Valid()) return nullptr;
    StartupClock::Mark("screen shaders and textures");
    if (!options.sceneLater && !renderer->PrepareScene(error)) return nullptr;
    return renderer;
}

bool Renderer::PrepareScene(std::string& error) {
    if (shapes_) return true;
    if (sceneFailed_) {
        error = "the 3D view's shaders did not build";
        return false;
    }
    // Both passes are built in locals and stored together at the end, so once shapes_ is set
    // target_ is final too: null there means drawing straight into the bound framebuffer.
    auto shapes = std::make_unique<ShapePass>(dialect_, error, &models_);
    std::unique_ptr<SceneTarget> target;
    if (shapes->Valid() && options_.sceneSamples > 0) target = std::make_unique<SceneTarget>(options_.sceneSamples, error);
    if (!shapes->Valid() || (target && !target->Valid())) {
        // Makes later calls fail at once with the fixed message above, and keeps Render from
        // trying and logging again in each frame.
        sceneFailed_ = true;
        return false;
    }
    shapes_ = std::move(shapes);
    target_ = std::move(target);
    StartupClock::Mark("3D shaders and meshes");
    return true;
}

Renderer::~Renderer() = default;

void Renderer::Render(const World& world, const AdOverlay* ads, const Viewport& viewport) {
    const auto gathering = Clock::now();
    content_.Gather(world, ads, font_.get(), &models_, hasPictures_ ? &pictures_ : nullptr);
    const SceneDrawList& scene = content_.Scene();
    stats_.prepareMilliseconds = MillisecondsSince(gathering);
    stats_.shapes = scene.ShapeCount();
    stats_.models = scene.ModelCount();
    stats_.shadows = scene.shadows.size();
    stats_.particles = scene.particles.size();
    stats_.screenQuads = content_.Mesh().QuadCount();

    // Timed from here, submitMilliseconds includes building the 3D passes in a frame that is the
    // first to need them.
    const auto start = Clock::now();
    // A camera over an empty world (the home screen) shows only its background.
    const bool view3d = scene.hasCamera && (stats_.shapes > 0 || stats_.models > 0 || stats_.shadows > 0 ||
                                            stats_.particles > 0);
    if (view3d && !shapes_ && !sceneFailed_) {
        std::string error;
        if (!PrepareScene(error)) Log::Error("renderer: the 3D view cannot be drawn: " + error);
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // glClear ignores the viewport but obeys the scissor box; without it the clear below would
    // reach the whole framebuffer.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    const glm::vec4 clear = scene.hasCamera ? scene.background : glm::vec4(0.2f, 0.18f, 0.22f, 1.0f);
    // The resolve of a view of its own writes every pixel of the viewport: clearing the
    // window under it is a whole-screen pass for nothing on a software rasteriser.
    const bool resolved = view3d && shapes_ && target_;
    if (!resolved) {
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        // Clearing depth goes through the depth mask, so a mask left off by an earlier draw would
        // keep the old depths.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // If the 3D passes could not be built, the viewport has been cleared to the background above
    // and just the screens follow.
    if (view3d && shapes_) {
        if (resolved) {
            const float background[4] = {clear.r, clear.g, clear.b, 1.0f};
            target_->Begin(viewport, background);
            shapes_->Draw(scene);
            target_->Resolve(viewport);
        } else {
            shapes_->Draw(scene);
        }
    }
    ui_->Draw(content_.Mesh(), {static_cast<float>(viewport.width), static_cast<float>(viewport.height)});
    glDisable(GL_SCISSOR_TEST);
    stats_.submitMilliseconds = MillisecondsSince(start);
}

}  // namespace engine
