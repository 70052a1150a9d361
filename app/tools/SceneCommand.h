#pragma once
#include <optional>

/// The level designer's scene commands of `pizzeria`:
///   pizzeria scene fill-pile SCENE PILE AMOUNT
///   pizzeria scene clean-pile SCENE PILE
/// (see PileTool.h). Returns nothing when the command line is not a scene command (its first
/// argument is not "scene"), so that the caller goes on with its own options; otherwise
/// the exit status: 0 done, 1 a fault in the files, 2 a malformed command line.
std::optional<int> RunSceneCommand(int argc, char** argv);

/// The scene commands' usage lines.
const char* SceneCommandUsage();
