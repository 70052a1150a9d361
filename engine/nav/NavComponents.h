#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the navigation components under the names scene files use: "NavGrid",
/// "NavAgent".
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace engine
