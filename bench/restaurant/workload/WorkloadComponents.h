#pragma once

namespace engine {
class ComponentRegistry;
}

/// The benchmark's own components ("PasserBy", "LoopingTween", "GridWalker"): the activity
/// of the workload it is compared on that the game's play does not make by itself.
void RegisterWorkloadComponents(engine::ComponentRegistry& registry);

/// The game's components and the benchmark's, as the restaurant scenes are read with.
const engine::ComponentRegistry& RestaurantRegistry();
