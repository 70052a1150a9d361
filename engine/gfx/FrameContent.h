#pragma once
#include "engine/gfx/AdOverlayView.h"
#include "engine/gfx/SceneCollector.h"
#include "engine/gfx/SceneDrawList.h"
#include "engine/gfx/UiDrawList.h"
#include "engine/gfx/UiMesh.h"

namespace engine {

class AdOverlay;
class FontAtlas;
class ModelLibrary;
class PictureBook;
class World;

/// Everything one frame draws, gathered on the CPU without touching GL: the 3D view's
/// draw lists, the screen's commands (world labels, canvases, then the ad overlay) and
/// the screen mesh they become. Its memory is kept from frame to frame.
class FrameContent {
public:
    /// Gathers `world` as it is now; `ads` may be null; without `font` texts are left out;
    /// without `models` models are drawn as boxes, without `pictures` pictures as plain shapes.
    void Gather(const World& world, const AdOverlay* ads, FontAtlas* font, const ModelLibrary* models = nullptr,
                const PictureBook* pictures = nullptr);

    /// The 3D view, the screen's commands and their mesh, as last gathered; valid until
    /// the next Gather (the world labels point into the world, valid while it is unchanged).
    const SceneDrawList& Scene() const { return scene_; }
    const UiDrawList& Screen() const { return screen_; }
    const UiMesh& Mesh() const { return mesh_; }
    /// Where the ad overlay's controls were drawn.
    const AdOverlayLayout& AdLayout() const { return adLayout_; }

private:
    SceneCollector collector_;
    SceneDrawList scene_;
    UiDrawList screen_;
    UiMesh mesh_;
    AdOverlayLayout adLayout_;
};

}  // namespace engine
