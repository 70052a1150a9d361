#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/FrameContent.h"
#include "engine/gfx/ModelLibrary.h"
#include "engine/gfx/PictureBook.h"
#include "engine/gfx/RendererFiles.h"
#include "engine/gfx/SceneTarget.h"
#include "engine/gfx/ShapePass.h"
#include "engine/gfx/UiPass.h"
#include "engine/gfx/Viewport.h"

namespace engine {

class AdOverlay;
class World;

/// Draws a world: the 3D view through the main camera, the world labels, every canvas and
/// the ad network's overlay, in that order. Made for, and used only with, the GL context
/// that is current when it is created (OpenGL 3.3 core or OpenGL ES 3.0).
class Renderer {
public:
    /// What the last frame cost and held.
    struct FrameStats {
        /// CPU time of gathering the frame (scene, screens, meshes), milliseconds.
        double prepareMilliseconds = 0.0;
        /// CPU time of handing it to GL, milliseconds (what the driver does at once
        /// counts here; what it defers to the buffer swap does not).
        double submitMilliseconds = 0.0;
        std::size_t shapes = 0;
        std::size_t models = 0;
        std::size_t shadows = 0;
        std::size_t particles = 0;
        std::size_t screenQuads = 0;
    };

    /// How much a renderer builds at once, and how it draws the 3D view.
    struct Options {
        /// Samples per pixel of a framebuffer of the renderer's own that the 3D view is
        /// drawn into and resolved from (see SceneTarget), for a context whose framebuffer
        /// has none; 0 draws the view straight into the bound framebuffer, multisampled
        /// or not. Desktop OpenGL only: ignored, with a warning, on OpenGL ES.
        int sceneSamples = 0;
        /// Leaves the 3D view's shaders and model meshes for PrepareScene, so that a
        /// first frame without a 3D view (the home screen) comes sooner.
        bool sceneLater = false;
    };

    /// The renderer for the current context; nullptr, with `error` saying why, when its
    /// shaders do not build. Without the font file (logged) it draws no text; it reads the
    /// models of `modelFolder` once (see ModelLibrary), and without them draws boxes; the
    /// screens' pictures come from `pictureFolder` (see PictureBook), else plain shapes.
    static std::unique_ptr<Renderer> Create(std::string& error, const std::string& fontPath = FontAtlas::DefaultFontPath(),
                                            const std::string& modelFolder = {}, const std::string& pictureFolder = {});
    /// The same from files read beforehand (perhaps on another thread), with `options`.
    static std::unique_ptr<Renderer> Create(std::string& error, RendererFiles files, const Options& options);
    /// Builds what Options::sceneLater left out; true at once when it is built. False,
    /// with `error` saying why, when its shaders do not build; Render then draws the
    /// screens without the 3D view. A frame with something 3D to draw calls it first, so a
    /// program calls it only to choose the moment (after its first frame is shown).
    bool PrepareScene(std::string& error);
    /// Whether the 3D view's passes are built.
    bool SceneReady() const { return shapes_ != nullptr; }
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Prepares and draws one frame into `viewport` of the bound framebuffer, which it
    /// clears first. The world's screen size should be the viewport's size; `ads` may be
    /// null.
    void Render(const World& world, const AdOverlay* ads, const Viewport& viewport);

    const FrameStats& LastFrame() const { return stats_; }
    /// What the last frame drew.
    const FrameContent& Content() const { return content_; }
    /// The models it draws.
    const ModelLibrary& Models() const { return models_; }
    /// The screens' pictures it draws.
    const PictureBook& Pictures() const { return pictures_; }
    /// Where the ad overlay's controls were drawn in the last frame.
    const AdOverlayLayout& AdLayout() const { return content_.AdLayout(); }

private:
    Renderer() = default;

    std::unique_ptr<FontAtlas> font_;
    ModelLibrary models_;
    PictureBook pictures_;
    bool hasPictures_ = false;
    Options options_;
    GlslDialect dialect_ = GlslDialect::Desktop330;
    // Null until PrepareScene; `sceneFailed_` once it could not be built, so that it is
    // not tried again every frame.
    std::unique_ptr<ShapePass> shapes_;
    std::unique_ptr<SceneTarget> target_;
    bool sceneFailed_ = false;
    std::unique_ptr<UiPass> ui_;
    FrameContent content_;
    FrameStats stats_;
};

}  // namespace engine
