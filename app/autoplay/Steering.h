#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "DragForecast.h"
#include "engine/physics/Bounds.h"

namespace engine {
class World;
}
class Finger;
class MentalMap;
class Player;

/// Walks the chef with one finger, as the game's floating joystick wants it: the finger
/// goes down on a free bit of screen and is then held off the press point in the
/// direction to walk (screen right is world +X, screen up is world +Z; only the direction
/// counts). The way is planned on the mental map around obstacles and the spots not being
/// bought; the finger aims along it, in the direction the drag forecast finds best (the
/// game's target lands a drag's length ahead, often behind a wall or a machine near the
/// end of a walk). A zone that no drag leads into from where the way arrives is walked into
/// from a launch point near it. The finger comes up as soon as the chef is in the zone.
class Steering {
public:
    enum class State { Idle, Walking, Arrived, NoWay };

    /// Sends the chef to `stand`, arriving once its body is well into `zone` (a zone that is
    /// a point: once it stands there).
    void WalkTo(const glm::vec2& stand, const engine::Bounds& zone);
    /// Lifts the finger if it is down and stops; the chef stops where it is.
    void Stop(Finger& finger);

    /// What the finger does before this frame. `chef` is the character being walked.
    void Step(engine::World& world, Finger& finger, const Player& chef, MentalMap& map);

    State GetState() const { return state_; }
    const glm::vec2& Stand() const { return stand_; }
    const engine::Bounds& Zone() const { return zone_; }
    /// A point of the screen where a press reaches no button (lifting the finger there
    /// presses nothing): where drags begin.
    static glm::vec2 FreeAnchor(const engine::World& world);
    /// Whether the chef's body, its centre at the ground point, reaches well into `zone`.
    static bool Inside(const engine::Bounds& zone, const glm::vec2& point);

private:
    /// Plans the way from `at`: through the launch point when there is one.
    bool Plan(const glm::vec2& at, MentalMap& map);
    /// Where the chef's centre counts as arrived: the zone and a little around it.
    engine::Bounds ArrivalBox() const;
    /// A launch point: a place near the zone from which one held drag leads the chef into
    /// it. False when none is found.
    bool FindLaunch(const engine::World& world, const Player& chef, MentalMap& map, const glm::vec2& at);

    State state_ = State::Idle;
    glm::vec2 stand_{0.0f};
    engine::Bounds zone_;
    bool planned_ = false;
    std::vector<glm::vec2> corners_;
    std::size_t next_ = 0;
    int framesSincePlan_ = 0;
    glm::vec2 anchor_{0.0f};
    glm::vec2 wanted_{0.0f};
    glm::vec2 held_{0.0f};
    /// The target the game took last for the finger held now (the chef's place when it
    /// went down); nothing while the finger is up.
    std::optional<glm::vec2> kept_;
    int framesSinceHeading_ = 0;
    DragForecast forecast_;
    std::optional<glm::vec2> launch_;
    std::size_t launchCorner_ = static_cast<std::size_t>(-1);
};
