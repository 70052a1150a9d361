/*
 * Makes the benchmark's own components available by name next to the game's, in one registry
 * shared by every caller.
 */
#include "bench/restaurant/workload/WorkloadComponents.h"

#include "bench/restaurant/workload/GridWalker.h"
#include "bench/restaurant/workload/LoopingTween.h"
#include "bench/restaurant/workload/PasserBy.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

void RegisterWorkloadComponents(engine::ComponentRegistry& registry) {
    registry.Register<PasserBy>("PasserBy");
    registry.Register<LoopingTween>("LoopingTween");
    registry.Register<GridWalker>("GridWalker");
}

const engine::ComponentRegistry& RestaurantRegistry() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between runs.
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        RegisterGameComponents(made);
        RegisterWorkloadComponents(made);
        return made;
    }();
    return registry;
}
