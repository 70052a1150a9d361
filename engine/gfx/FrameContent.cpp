#include "engine/gfx/FrameContent.h"

#include "engine/gfx/UiCollector.h"
#include "engine/scene/World.h"

namespace engine {

void FrameContent::Gather(const World& world, const AdOverlay* ads, FontAtlas* font, const ModelLibrary* models) {
    collector_.Collect(world, scene_, models);
    screen_.Clear();
    UiCollector::CollectWorldLabels(scene_, screen_);
    UiCollector::CollectCanvases(world, screen_);
    adLayout_ = ads ? DrawAdOverlay(*ads, world.ScreenSize(), screen_) : AdOverlayLayout{};
    mesh_.Build(screen_, font);
}

}  // namespace engine
