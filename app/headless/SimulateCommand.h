#pragma once
#include "app/Options.h"

namespace engine {
class ComponentRegistry;
}

/// `pizzeria simulate --level N --seconds S --runs R [--seed K]`: R autoplays of level N
/// from a fresh profile (level 2 already bought for level 2), seeds K, K + 1..., and the
/// spread of the game time of each unlock over the runs: the level designer's check of a
/// level's price curve. Returns 1 when a run could not start.
int RunSimulateCommand(const Options& options, const engine::ComponentRegistry& registry);
