/*
 * Keeps a NavAgent walking between randomly picked targets. Update() polls the agent each time it
 * runs and calls PickDestination() at the start, on arrival, or when the remaining distance has
 * stopped shrinking for too long. Without an agent it does nothing.
 */
#include "bench/restaurant/workload/GridWalker.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

void GridWalker::DescribeFields(engine::FieldTable<GridWalker>& fields) {
    fields.Add("speed", &GridWalker::speed)
        .Range(0.1, 50)
        .Add("patienceSeconds", &GridWalker::patienceSeconds)
        .Range(0.05, 60)
        .Add("progressMetres", &GridWalker::progressMetres)
        .Range(0, 10)
        .Add("targets", &GridWalker::targets);
}

void GridWalker::OnFirstActive() {
    agent_ = GetComponent<engine::NavAgent>();
    if (!agent_) engine::Log::Error("GridWalker: \"" + GetNode()->Name() + "\" has no NavAgent; it stands still");
    if (targets.empty()) engine::Log::Error("GridWalker: \"" + GetNode()->Name() + "\" has no targets; it stands still");
}

void GridWalker::PickDestination(engine::NavAgent& agent) {
    waited_ = 0.0f;
    // Negative means no distance measured yet, so the next reading in Update() becomes the new
    // best.
    bestRemaining_ = -1.0f;
    if (targets.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(targets.size()));
    const engine::Node* target = targets[static_cast<std::size_t>(index)].Get();
    // An empty handle leaves destinations_ and the agent's current path as they were; before the
    // first destination, Update() simply draws again next time.
    if (!target) return;
    agent.maxSpeed = speed;
    agent.canMove = true;
    agent.SetDestination(target->Position());
    ++destinations_;
}

void GridWalker::Update() {
    engine::NavAgent* agent = agent_.Get();
    if (!agent) return;
    if (destinations_ == 0 || agent->ReachedEndOfPath()) return PickDestination(*agent);
    // The path's length is known from the step after SetDestination on.
    const float remaining = agent->RemainingDistance();
    waited_ += GetWorld().GetTime().deltaTime;
    // Progress is measured from the best distance, not the last one: with a best of 10 m and
    // progressMetres 0.1, the wait restarts only below 9.9 m, so slow gains can still add up.
    if (bestRemaining_ < 0.0f || remaining < bestRemaining_ - progressMetres) {
        bestRemaining_ = remaining;
        waited_ = 0.0f;
    } else if (waited_ >= patienceSeconds) {
        PickDestination(*agent);
    }
}
