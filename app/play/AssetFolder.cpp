#include "AssetFolder.h"

#include <filesystem>
#include <system_error>

#include "engine/data/BuildList.h"

namespace {

namespace fs = std::filesystem;

bool HoldsBuildList(const fs::path& folder) {
    std::error_code failure;
    return fs::is_regular_file(folder / engine::BuildList::FileName, failure);
}

std::string Absolute(const fs::path& folder) {
    std::error_code failure;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(folder, failure), failure);
    return failure ? folder.string() : absolute.string();
}

}  // namespace

std::string FindAssetFolder(const std::string& explicitFolder) {
    // A folder given on the command line is taken as it is: a wrong one should fail
    // loudly rather than fall back to other assets.
    if (!explicitFolder.empty()) return HoldsBuildList(explicitFolder) ? Absolute(explicitFolder) : std::string();
    std::error_code failure;
    for (fs::path folder = fs::current_path(failure); !failure && !folder.empty(); folder = folder.parent_path()) {
        if (HoldsBuildList(folder / "assets")) return Absolute(folder / "assets");
        if (folder == folder.parent_path()) break;
    }
    const fs::path sourceTree = fs::path(PIZZERIA_SOURCE_DIR) / "assets";
    return HoldsBuildList(sourceTree) ? Absolute(sourceTree) : std::string();
}
