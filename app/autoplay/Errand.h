#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/physics/Bounds.h"

namespace engine {
class Node;
}

/// One thing the autoplay is doing: where it sends the chef, what for, and what it has
/// seen happen there.
struct Errand {
    enum class Kind {
        None,
        /// Stand at a pizza machine until the stack is full or the machine is empty.
        Fetch,
        /// Unload the stack onto a dining table.
        Serve,
        /// Drop the stack's pizzas on the delivery counter.
        Deliver,
        /// Pick the boxes up at the delivery counter.
        TakeBoxes,
        /// Hand the boxes to a delivery bike.
        Bike,
        /// Collect a money pile.
        Collect,
        /// Stand on a paid spot until it is paid.
        Buy,
        /// Stand on a free spot until its rewarded ad is offered.
        FreeSpot,
        /// Stand in an office, tap its dialog's buttons and close it.
        Office,
        /// Leave the zone the chef stands in, so that it can walk in again.
        StepOut,
        /// Hold the finger in some direction for a moment: the chef got stuck.
        Wiggle,
        /// Nothing worth doing for a moment.
        Wait,
    };

    Kind kind = Kind::None;
    /// The node of the thing the errand is about (a machine, table, pile, spot...).
    engine::Handle<engine::Node> target;
    engine::Bounds zone;
    glm::vec2 stand{0.0f};
    /// Game times: the errand began; the chef got there (negative on the way); something
    /// it watches there last changed.
    double started = 0.0;
    double arrived = -1.0;
    double lastChange = 0.0;
    /// On the way: the nearest the chef got to where it goes, in metres, and when.
    float nearest = 1e9f;
    double nearerAt = 0.0;
    /// The watched count (stack size, notes, remaining price...).
    int watched = -1;
    /// The dialog's close button was tapped (Office).
    bool closed = false;
    std::string intent;
};
