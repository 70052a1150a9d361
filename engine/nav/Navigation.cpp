#include "engine/nav/Navigation.h"

#include <algorithm>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Frame deltas are floats summed into a double; without slack a 1/60 s frame could leave
// the accumulator a hair under one step.
constexpr double StepSlack = 1e-9;

template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

Navigation::Navigation(World& world) {
    for (NavGrid* grid : world.FindObjectsOfType<NavGrid>(true)) Add(*grid);
    for (NavAgent* agent : world.FindObjectsOfType<NavAgent>(true)) Add(*agent);
}

void Navigation::Add(NavAgent& agent) { AddOnce(agents_, agent); }
void Navigation::Remove(NavAgent& agent) { RemoveFrom(agents_, agent); }
void Navigation::Add(NavGrid& grid) { AddOnce(grids_, grid); }
void Navigation::Remove(NavGrid& grid) { RemoveFrom(grids_, grid); }

void Navigation::ScanAll() {
    for (NavGrid* grid : grids_) grid->Scan();
}

NavGrid* Navigation::GridAt(const glm::vec3& position) const {
    NavGrid* fallback = nullptr;
    for (NavGrid* grid : grids_) {
        if (!grid->IsActiveAndEnabled()) continue;
        if (grid->Contains(position)) return grid;
        if (!fallback) fallback = grid;
    }
    return fallback;
}

bool Navigation::OneGridInPlay(NavGrid*& grid) const {
    grid = nullptr;
    for (NavGrid* candidate : grids_) {
        if (!candidate->IsActiveAndEnabled()) continue;
        if (grid) return false;
        grid = candidate;
    }
    return true;
}

void Navigation::StepAgents() {
    // With at most one active grid, GridAt gives it (or nullptr) wherever an agent stands:
    // the covering grid and the fallback are the same, so no agent's box test is needed.
    // Asked once a step: stepping agents does not switch grids on or off.
    NavGrid* sole = nullptr;
    const bool one = OneGridInPlay(sole);
    for (NavAgent* agent : agents_) {
        if (!agent->IsActiveAndEnabled()) continue;
        agent->Step(AgentStep, one ? sole : GridAt(agent->GetNode()->Position()));
    }
}

void Navigation::OnUpdate(World& world) {
    accumulator_ += world.GetTime().deltaTime;
    int steps = 0;
    while (accumulator_ + StepSlack >= AgentStep && steps < MaxAgentStepsPerFrame) {
        StepAgents();
        accumulator_ -= AgentStep;
        ++steps;
    }
    if (steps == MaxAgentStepsPerFrame) accumulator_ = std::min<double>(accumulator_, AgentStep);
}

}  // namespace engine
