#pragma once
#include <string>

/// The game's asset folder (the one holding build_list.json): `explicitFolder` when it is
/// given, else an "assets" folder with a build list in the working directory or one of
/// its parents, else the source tree's (the build's PIZZERIA_SOURCE_DIR). Returned as an
/// absolute path; empty when none of these holds a build list.
std::string FindAssetFolder(const std::string& explicitFolder);
