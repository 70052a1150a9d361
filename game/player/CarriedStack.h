#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

/// How one character's stack differs from another's.
struct StackSettings {
    /// Height of each item above the one below it, metres.
    float pizzaStep = 0.05f;
    float boxStep = 0.1f;
    /// A joining item is turned straight at once (the player's); otherwise it keeps its turn.
    bool resetRotation = false;
    /// Every item that joins or leaves plays the PUT sound, vibrates and counts one
    /// interstitial opportunity (the player's).
    bool feedback = false;
};

/// The pile of pizzas or boxes a character carries, and its full-stack warning label over
/// the character's head. The player and the waiters are carried stacks with their own
/// settings, so that machines, tables and the counter hand items to and take them from
/// either through this one type. The items are the children of `_pizzaHolder`, bottom
/// first; the last child is the top, the next to leave.
class CarriedStack : public engine::Component {
public:
    /// Anchor above the head where the warning label is drawn.
    engine::Handle<engine::Node> MaxTransform;
    /// The warning label is showing.
    bool MaxWarning = false;
    /// Capacity of the stack, in items; follows the character's capacity level.
    int MaxPizzaLimit;
    /// The stack node; its children are the carried items, bottom first.
    engine::Handle<engine::Node> _pizzaHolder;
    /// This character's warning label under the screens' label parent, destroyed with the
    /// character.
    engine::Handle<engine::Node> MaxText;
    /// The main camera, taken at first activation, through which the label is placed.
    engine::Handle<engine::Camera> camera;

    /// Number of items on the stack.
    int HolderPizza() const;
    /// The stack holds at least MaxPizzaLimit items.
    bool HasMaxPizza() const;
    /// The stack is not empty and its top item is tagged "pizza". Refreshes the warning as
    /// GetLastPizza does.
    bool IsHoldPizza();
    /// The stack is not empty and its top item is not tagged "pizza". Refreshes the warning
    /// as GetLastPizza does.
    bool IsHoldBox();
    /// The top item, or nullptr for an empty stack. On a non-empty stack the warning is
    /// first set to whether the stack is full. The item stays on the stack until a taker
    /// re-parents it; the pointer is valid for the current frame.
    engine::Node* GetLastPizza();
    /// Named from the character's side, the character gets a pizza: a giver calls it to
    /// offer one item (`isBox` for a pizza box). Below capacity the item joins the top of
    /// the stack, keeping its world position, and jumps to (0, n × step, 0) in 0.3 s (n: the
    /// count with it), with the feedback of the settings. On a full stack it is refused,
    /// left where it was, and the warning shows. A null item is ignored.
    void GetPizza(engine::Node* pizza, bool isBox = false);
    /// The feedback of one item joining or leaving, if the settings ask for it.
    void HandOverFeedback() const;

    const StackSettings& Settings() const { return settings_; }

protected:
    CarriedStack(StackSettings settings, int capacity) : MaxPizzaLimit(capacity), settings_(settings) {}

    /// Makes this character's warning label from the MaxText template, shown only while
    /// MaxWarning is set. None without the template or the screens' label parent.
    void MakeWarningLabel();
    /// Puts the showing label at the screen position of the head anchor. Asked every step
    /// of every carrier while the label seldom shows, so the flag is read here, inline.
    void PlaceWarningLabel() {
        if (MaxWarning) PlaceShowingLabel();
    }
    /// The label lives under the screens, which outlive the level: it goes with its character.
    void OnDestroyed() override;

private:
    void SetMaxWarning(bool warning);
    void PlaceShowingLabel();

    // What placed the label last: with the head and the camera where they were, the same
    // view and screen, and the label's parent as it was (its world version, which the
    // placement's read keeps armed), a placement puts the label where it is once one has
    // left its local position as it found it. Placements are asked for every step of a
    // carrier that waits full, still, under a still camera.
    struct LabelPlacement {
        glm::vec3 head{0.0f};
        glm::vec3 eye{0.0f};
        glm::quat eyeTurn{1.0f, 0.0f, 0.0f, 0.0f};
        const engine::Node* parent = nullptr;
        std::uint32_t parentVersion = 0;
        float fieldOfView = 0.0f;
        glm::vec2 screen{0.0f};
        bool Same(const LabelPlacement& other) const;
    };
    LabelPlacement placed_;
    glm::vec3 placedLocal_{0.0f};
    bool placementSettled_ = false;

    StackSettings settings_;
};
