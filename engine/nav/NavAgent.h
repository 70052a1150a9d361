#pragma once
#include <cstddef>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/nav/NavPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/tasks/Signal.h"

namespace engine {

class NavGrid;

/// Walks its node along paths of the walkable grid to a destination. The Navigation system
/// moves every agent in the systems' update phase, in whole steps of Navigation::AgentStep
/// of game time, so a run does not depend on the frame rate. An agent:
///  - plans a path when given a destination, and again whenever its grid is rescanned with
///    a change or it crosses into another grid; a destination that cannot be reached leads
///    to the nearest reachable walkable cell (a Partial path);
///  - moves only on the ground plane: its height stays its own, whatever the floor's;
///  - keeps to the path's polyline exactly, its speed rising by `acceleration` up to
///    `maxSpeed` and falling in time to stop `stoppingDistance` short of the end;
///  - turns its node toward the way it moves at `angularSpeed` (facing only: the motion
///    never depends on it);
///  - does not avoid other agents: bodies may overlap.
/// The public fields may change at any time and count from the next step.
class NavAgent final : public Component {
public:
    /// Metres per second.
    float maxSpeed = 3.5f;
    /// Metres per second squared; 0 or less: full speed at once, and a dead stop at the end.
    float acceleration = 40.0f;
    /// Degrees per second; 0 leaves the node's rotation alone.
    float angularSpeed = 720.0f;
    /// Metres short of the path's end at which the agent stops and reports it reached.
    float stoppingDistance = 0.1f;
    /// The movement switch: while off the agent stands still (and keeps its path).
    bool canMove = true;

    /// Scene fields: "maxSpeed", "acceleration", "angularSpeed", "stoppingDistance",
    /// "canMove".
    static void DescribeFields(FieldTable<NavAgent>& fields);

    /// Walks to `destination` (its height is ignored). The path is planned at the next step;
    /// ReachedEndOfPath reads false from now until the agent gets there.
    void SetDestination(const glm::vec3& destination);
    /// The last destination given; HasDestination is false until one is.
    const glm::vec3& Destination() const { return destination_; }
    bool HasDestination() const { return hasDestination_; }

    /// True when the agent stands within the stopping distance of the end of its path (the
    /// destination, or the nearest reachable point to it), or has no destination, or has no
    /// walkable cell to go to; false from SetDestination until it arrives.
    bool ReachedEndOfPath() const { return reached_; }
    /// Told when ReachedEndOfPath turns true and when the agent goes, so that a task waiting
    /// for an arrival (WaitUntilSignalled) looks only then, not every frame.
    Signal& Arrivals() { return arrivals_; }
    /// Metres per second on the ground plane over the last step (zero while standing).
    glm::vec3 Velocity() const { return glm::vec3(stepMove_.x, 0.0f, stepMove_.y) / stepSeconds_; }
    /// How far the current path goes (None until a path is planned).
    PathStatus Status() const { return status_; }
    /// The corners still ahead, the next first, the end of the path last.
    std::vector<glm::vec3> RemainingCorners() const;
    /// Metres left along the path as of the last step.
    float RemainingDistance() const { return remaining_; }

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    friend class Navigation;
    /// One step of `dt` seconds on `grid` (nullptr: none covers the agent).
    void Step(float dt, NavGrid* grid);
    void Repath(const glm::vec3& position, NavGrid* grid);
    /// Metres along the path, `toNext` being those from the agent to the next corner.
    float PathLength(float toNext) const;
    /// Walks `distance` along the path from `from`, passing corners on the way.
    glm::vec2 Advance(glm::vec2 from, float distance, float toNext);
    /// Brings the cosine and sine of one step's turn up to date for a step of `dt`.
    void UpdateTurnLimit(float dt);
    /// Stores the arrival flag, telling the waiting tasks when it turns true.
    void SetReached(bool reached) {
        if (reached && !reached_) arrivals_.Notify();
        reached_ = reached;
    }

    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool needsPath_ = false;
    bool reached_ = true;
    std::vector<glm::vec3> corners_;
    // The corners on the ground (x, z), which is all a step reads of them, and their count.
    std::vector<glm::vec2> ground_;
    std::size_t cornerCount_ = 0;
    // legs_[i]: ground metres from corner i - 1 to corner i (legs_[0] unused), measured once
    // a path; the leg to the next corner starts at the agent and is measured each step.
    std::vector<float> legs_;
    std::size_t next_ = 0;
    PathStatus status_ = PathStatus::None;
    Handle<NavGrid> pathGrid_;
    std::uint64_t pathVersion_ = 0;
    float speed_ = 0.0f;
    float remaining_ = 0.0f;
    // The last step's move on the ground and its length in seconds: the velocity is worked
    // out when asked, which is seldom, not each step.
    glm::vec2 stepMove_{0.0f};
    float stepSeconds_ = 1.0f;
    bool warnedNoGrid_ = false;
    // One step's turn (radians) and its cosine and sine, worked out again when it changes.
    float turnLimit_ = -1.0f;
    float turnCos_ = 1.0f;
    float turnSin_ = 0.0f;
    Signal arrivals_;
};

}  // namespace engine
