#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Node.h"

/// A serving target as waiters rank it: how many pizzas wait there, and where to walk.
/// The lowest `val` is the preferred one.
struct point {
    int val = 0;
    engine::Handle<engine::Node> target;
};
