#pragma once
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

/// Puts the platform services into a world's frame: at the start of every frame it runs
/// the main-thread queue at the world's clocks, so ad events, fetch results and delayed
/// service work reach components before their fixed steps and updates. Components reach
/// the services through it: GetWorld().GetSystem<PlatformSystem>()->Services(). The
/// services must outlive the world.
class PlatformSystem final : public WorldSystem {
public:
    explicit PlatformSystem(PlatformServices& services) : services_(services) {}
    PlatformServices& Services() const { return services_; }
    void OnFrameStart(World& world) override {
        services_.Queue().RunPending(world.GetTime().gameTime, world.GetTime().realTime);
    }

private:
    PlatformServices& services_;
};

}  // namespace engine
