#include "engine/gfx/Renderer.h"

#include <chrono>

#include "engine/core/Log.h"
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
    std::unique_ptr<Renderer> renderer(new Renderer());
    const GlslDialect dialect = CurrentDialect();
    if (!modelFolder.empty()) renderer->models_ = ModelLibrary::LoadFolder(modelFolder);
    renderer->shapes_ = std::make_unique<ShapePass>(dialect, error, &renderer->models_);
    if (!renderer->shapes_->Valid()) return nullptr;
    if (fontPath.empty()) Log::Warning("font: no DejaVu Sans found (fonts-dejavu-core); texts are not drawn");
    else renderer->font_ = FontAtlas::Load(fontPath);
    if (!pictureFolder.empty()) {
        renderer->pictures_ = PictureBook::Load(pictureFolder);
        renderer->hasPictures_ = true;
    }
    renderer->ui_ = std::make_unique<UiPass>(dialect, renderer->font_.get(), error, renderer->pictures_.AtlasPath());
    if (!renderer->ui_->Valid()) return nullptr;
    return renderer;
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

    const auto start = Clock::now();
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    const glm::vec4 clear = scene.hasCamera ? scene.background : glm::vec4(0.2f, 0.18f, 0.22f, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shapes_->Draw(scene);
    ui_->Draw(content_.Mesh(), {static_cast<float>(viewport.width), static_cast<float>(viewport.height)});
    glDisable(GL_SCISSOR_TEST);
    stats_.submitMilliseconds = MillisecondsSince(start);
}

}  // namespace engine
