#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/WorldSystem.h"

namespace engine {

class NavAgent;
class NavGrid;
class World;

/// The world's walkable grids and path-following agents. Add it once at start-up, outside the
/// frame loop: `world.AddSystem<Navigation>(world)` (after the Physics, whose colliders the
/// grids scan); it takes in the grids and agents that already exist, and later ones register
/// themselves. In each frame's systems update it moves every active, enabled agent in whole
/// steps of AgentStep seconds of game time (the remainder carries over; at most
/// MaxAgentStepsPerFrame steps, after which a stall's backlog is dropped), agents in creation
/// order.
class Navigation final : public WorldSystem {
public:
    static constexpr float AgentStep = 1.0f / 60.0f;
    static constexpr int MaxAgentStepsPerFrame = 10;

    /// Takes in the grids and agents `world` holds already; lives as long as the world.
    explicit Navigation(World& world);
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    /// Rescans every grid (the game's ScanLand).
    void ScanAll();
    /// The first active, enabled grid covering the ground point; otherwise the first active,
    /// enabled grid; nullptr when there is none.
    NavGrid* GridAt(const glm::vec3& position) const;
    /// Registered grids and agents, in creation order; valid until one is created or
    /// destroyed.
    const std::vector<NavGrid*>& Grids() const { return grids_; }
    const std::vector<NavAgent*>& Agents() const { return agents_; }

    /// Moves every active, enabled agent by one step of AgentStep seconds.
    void StepAgents();

    /// Moves the agents by the game time of this frame (see above).
    void OnUpdate(World& world) override;

private:
    friend class NavAgent;
    friend class NavGrid;
    void Add(NavAgent& agent);
    void Remove(NavAgent& agent);
    void Add(NavGrid& grid);
    void Remove(NavGrid& grid);
    /// True when at most one grid is active and enabled, `grid` then being it (or nullptr).
    bool OneGridInPlay(NavGrid*& grid) const;

    std::vector<NavAgent*> agents_;
    std::vector<NavGrid*> grids_;
    double accumulator_ = 0.0;
};

}  // namespace engine
