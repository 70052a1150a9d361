/*
 * Collects the scene before the screen list, since the world labels are read from it, and builds
 * the mesh last from the finished list.
 */
#include "engine/gfx/FrameContent.h"

#include "engine/gfx/UiCollector.h"
#include "engine/scene/World.h"

namespace engine {

void FrameContent::Gather(const World& world, const AdOverlay* ads, FontAtlas* font, const ModelLibrary* models,
                          const PictureBook* pictures) {
    collector_.Collect(world, scene_, models);
    // The list still holds the previous frame's commands.
    screen_.Clear();
    UiCollector::CollectWorldLabels(scene_, screen_, pictures);
    UiCollector::CollectCanvases(world, screen_, pictures);
    adLayout_ = ads ? DrawAdOverlay(*ads, world.ScreenSize(), screen_, pictures) : AdOverlayLayout{};
    mesh_.Build(screen_, font);
}

}  // namespace engine
