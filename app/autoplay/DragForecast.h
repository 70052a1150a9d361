#pragma once
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/physics/Bounds.h"

namespace engine {
class World;
}
class MentalMap;
class Player;

/// Foresees what the game does with a drag, so that the finger can be held the way that
/// serves. The chef's Player turns a drag into a target a fixed distance ahead of the chef
/// in the drag's direction, taken only with floor below it (else the last one stays), and
/// its path-following agent walks the grid's path to that target, or to the reachable cell
/// nearest it. Near a wall or a machine the target can land where that path leads away:
/// behind the machine, round through a gap. The forecast rates every direction by where
/// the agent's way then goes. Ground points are glm::vec2(world x, world z).
class DragForecast {
public:
    /// How well a drag serves, best first: it keeps leading into the goal as the chef walks
    /// and the target moves on; it leads in from here only (to be chosen again as the chef
    /// moves); it brings the chef nearer the point it aims for; none does.
    enum Tier { Holds, EntersNow, Nears, Useless };

    /// What the drag is for: the goal box to get into (seen from above), the point aimed
    /// at now (the next corner of the way) and the place to stand at its end.
    struct Aim {
        engine::Bounds goal;
        glm::vec2 corner{0.0f};
        glm::vec2 stand{0.0f};
    };

    /// The direction to hold the finger in with the chef at `from`, and how well it serves:
    /// straight at the corner when that holds (or, far from the goal, nears it well), else
    /// the best of the turns tried all round. `kept` is the target the game holds now (with
    /// the chef at `from` and the finger down), which every drag without floor below its
    /// target keeps. With `mustHold` only drags that hold count.
    Tier Choose(const engine::World& world, const Player& chef, MentalMap& map, const glm::vec2& from, const Aim& aim,
                const std::optional<glm::vec2>& kept, bool mustHold, glm::vec2& heading);

    /// The target the game takes for a drag in `direction` with the chef at `from`, if there
    /// is floor below it.
    static std::optional<glm::vec2> Target(const engine::World& world, const Player& chef, const glm::vec2& from,
                                           const glm::vec2& direction);
    /// How far along the way from `from` through `corners` it first enters `box` (seen from
    /// above); negative when it never does.
    static float EntryDistance(const glm::vec2& from, const std::vector<glm::vec2>& corners, const engine::Bounds& box);

private:
    /// Whether holding the finger in `direction` from `from`, the game taking `destination`
    /// first, keeps the chef on a way into `goal` all along.
    bool KeepsLeadingIn(const engine::World& world, const Player& chef, MentalMap& map, glm::vec2 from,
                        const glm::vec2& direction, glm::vec2 destination, const engine::Bounds& goal);
    /// The point `distance` metres along the way from `from` through `corners`.
    static glm::vec2 Along(glm::vec2 from, const std::vector<glm::vec2>& corners, float distance);

    std::vector<glm::vec2> agentPath_;
    std::vector<glm::vec2> heldPath_;
};
