#pragma once
#include "Options.h"

namespace engine {
class ComponentRegistry;
}

/// Runs the game with no window: starts in the home scene, plays the level of
/// `options.level` as a player would (if one is asked for), runs until `options.seconds`
/// of game time have passed and prints what happened. Returns the process exit status:
/// 1 when the game could not start or a step of the play failed.
int RunGame(const Options& options, const engine::ComponentRegistry& registry);
