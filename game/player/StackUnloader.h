#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"

class CarriedStack;

/// What a place that takes a carried stack (a dining table, the delivery counter) needs to
/// unload it: a server in its zone hands over the top item every 0.1 s while it stays, each
/// item jumping (power 1, 0.5 s) to the place's next landing point and put down when it
/// arrives, with the server's own feedback; 0.41 s after the last one the unload ends.
///
/// The place's "being unloaded" flag is counted: when a server steps out and in again, two
/// unloads overlap, and the flag clears only when the last of them ends, so that nobody
/// takes from the place while anything is still arriving. An item is carried over once,
/// whichever of the overlapping unloads takes it.
class StackUnloader {
public:
    /// The landing point of the next item; none when the place cannot take items.
    using Landing = std::function<std::optional<glm::vec3>()>;
    /// Puts down an item that has arrived; false when the place could not take it.
    using PutDown = std::function<bool(engine::Node& item)>;

    /// `staying`: the server is still in the zone. `unloading`: the place's flag, set while
    /// any unload runs. Both belong to the place, which owns this unloader and its tasks.
    StackUnloader(const bool& staying, bool& unloading) : staying_(staying), unloading_(unloading) {}
    StackUnloader(const StackUnloader&) = delete;
    StackUnloader& operator=(const StackUnloader&) = delete;

    /// One unload of `server`'s stack; start it as a task of the place.
    engine::Task Unload(engine::Handle<CarriedStack> server, Landing landing, PutDown putDown);

private:
    bool InFlight(const engine::Node* item) const;

    const bool& staying_;
    bool& unloading_;
    int running_ = 0;
    /// Items an unload has taken from a stack and not yet put down.
    std::vector<engine::Handle<engine::Node>> arriving_;
};
