#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"

namespace engine {

/// Checks scene, template and build-list files without running them (the level
/// designer's check before a commit) and prints every fault found, one per line, then a
/// summary. A file's templates come from the asset folder it lies in: the nearest folder
/// above it with a build list, whose template folder is read (a template file named here
/// is checked along with them). A build list is checked with every scene it lists.
/// Returns the exit status: 1 when there is any fault, 0 when every file is valid.
int CheckSceneFiles(const std::vector<std::string>& files, const ComponentRegistry& registry, std::ostream& out);
/// The same, with the templates of `assetFolder` for files that lie in no asset folder (a
/// tuned copy of a level written elsewhere); empty: none.
int CheckSceneFiles(const std::vector<std::string>& files, const ComponentRegistry& registry, std::ostream& out,
                    const std::string& assetFolder);

/// The same with the program's registry, ComponentRegistry::Global().
int CheckSceneFiles(const std::vector<std::string>& files, std::ostream& out);

}  // namespace engine
