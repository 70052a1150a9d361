#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/FrameContent.h"
#include "engine/gfx/ModelLibrary.h"
#include "engine/gfx/PictureBook.h"
#include "engine/gfx/ShapePass.h"
#include "engine/gfx/UiPass.h"

namespace engine {

class AdOverlay;
class World;

/// A rectangle of the framebuffer in pixels, origin bottom-left.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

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

    /// The renderer for the current context; nullptr, with `error` saying why, when its
    /// shaders do not build. Without the font file (logged) it draws no text; it reads the
    /// models of `modelFolder` once (see ModelLibrary), and without them draws boxes; the
    /// screens' pictures come from `pictureFolder` (see PictureBook), else plain shapes.
    static std::unique_ptr<Renderer> Create(std::string& error, const std::string& fontPath = FontAtlas::DefaultFontPath(),
                                            const std::string& modelFolder = {}, const std::string& pictureFolder = {});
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
    /// Where the ad overlay's controls were drawn in the last frame.
    const AdOverlayLayout& AdLayout() const { return content_.AdLayout(); }

private:
    Renderer() = default;

    std::unique_ptr<FontAtlas> font_;
    ModelLibrary models_;
    PictureBook pictures_;
    bool hasPictures_ = false;
    std::unique_ptr<ShapePass> shapes_;
    std::unique_ptr<UiPass> ui_;
    FrameContent content_;
    FrameStats stats_;
};

}  // namespace engine
