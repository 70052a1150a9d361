#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {
class NavAgent;
}

/// Walks its node's NavAgent along grid paths to one of `targets` picked at random, and to
/// another when it arrives or has not come `progressMetres` nearer in `patienceSeconds`:
/// the chef of the workload the benchmark is compared on, walking between machines and
/// tables as a player would, without a finger on the screen.
class GridWalker final : public engine::Component {
public:
    /// Metres per second, given to the agent with each destination.
    float speed = 5.0f;
    float patienceSeconds = 1.0f;
    float progressMetres = 0.1f;
    std::vector<engine::Handle<engine::Node>> targets;

    /// Scene fields: "speed", "patienceSeconds", "progressMetres", "targets".
    static void DescribeFields(engine::FieldTable<GridWalker>& fields);

    /// Destinations given so far.
    int Destinations() const { return destinations_; }

protected:
    void OnFirstActive() override;
    void Update() override;

private:
    void PickDestination(engine::NavAgent& agent);

    engine::Handle<engine::NavAgent> agent_;
    float waited_ = 0.0f;
    float bestRemaining_ = 0.0f;
    int destinations_ = 0;
};
