#pragma once
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "AutoplayRandom.h"
#include "Errand.h"
#include "MentalMap.h"
#include "RestaurantView.h"
#include "ScreenPilot.h"
#include "ShunList.h"
#include "Steering.h"
#include "TableWatch.h"
#include "engine/core/Handle.h"

namespace engine {
class World;
}
class Finger;
class DeliveryHandler;
class GameManager;
class OfficeManager;
class Player;

/// Plays the game by itself, like a person with one finger: it looks at the level (what a
/// player sees: machines, tables, customers, piles, spots, offices, the money total, the
/// screens) and says what the finger does before each frame. It never touches the game's
/// state any other way.
///
/// Ten times a second it looks at its errand, and picks a new one when that is done: buy
/// what Shopping says is next once it is affordable (standing on the spot, or tapping the
/// office dialog's row and closing it), watch a rewarded ad for a free spot, serve the
/// table whose customers have waited longest with nothing to eat (else the delivery
/// counter, else the table whose seated customers' bubbles ask for the most beyond what
/// lies on it; every second stack goes to a counter that waits for pizzas), leave a table
/// once it holds what its customers will eat, claim the reward meter now and then,
/// collect money when it buys the next thing or a pile is rich, take boxes to a bike,
/// fetch pizzas from the fullest machine. Waiters paid for that do not come (an office
/// that hires only from the next start of the level) make it leave the level and start it
/// again. Between decisions it only steers, and while it carries pizzas its way keeps out
/// of the tables and counters it is not going to, which would take the whole stack. It gets unstuck when the chef stops moving
/// (the finger comes up and goes down again, then a wiggle) or stops getting nearer (the
/// errand is given up and its target shunned for a while), and leaves a place where
/// nothing changes. Its choices depend only on the world and its own seeded generator, so
/// a run replays exactly.
class Autoplay {
public:
    explicit Autoplay(std::uint64_t seed);
    /// Decides what the finger does before the coming frame, from what a player can see.
    void Plan(engine::World& world, Finger& finger);
    /// What it is doing now, in a few words ("fetching pizzas", "serving table 2",
    /// "buying Table4 spot", "unstuck"...), for progress lines.
    const std::string& Intent() const { return intent_; }

private:
    void StartOfPlay(const GameManager& game);
    void Census(const engine::World& world);
    void Decide(engine::World& world, Finger& finger, const Player& chef, double now);
    /// Goes on with the current errand; false once it is over.
    bool Continue(engine::World& world, Finger& finger, const Player& chef, double now);
    bool ContinueOffice(engine::World& world, Finger& finger, double now);
    void Choose(const Player& chef, double now);
    /// Starts an errand in the zone of `target`; false when the chef has nowhere to stand.
    bool Go(Errand::Kind kind, engine::Node* target, const std::string& intent, const Player& chef, double now);
    void Wait(double now);
    void WatchProgress(Finger& finger, const Player& chef, double now);
    void Wiggle(const engine::World& world, Finger& finger, double now);

    bool Usable(const engine::Node& node) const;
    /// Fewer waiters than the waiters' dialog's count level pays for, for a while now (an
    /// office that came after the start of play may hire only from the next).
    bool Understaffed(double now);
    /// The counter has few pizzas and boxes on it: the bikes would take more.
    static bool CounterWantsPizzas(const DeliveryHandler& counter);
    /// The stack's top item is a box (read from the stack, as the player sees it).
    static bool HoldsBoxes(const Player& chef);
    /// The bike that can take boxes now and that the chef can reach, if any.
    engine::Node* ReachableBike(const glm::vec2& chefAt) const;
    /// Whether bikes stop where the chef can reach them (judged from the stop point until
    /// a bike has been seen).
    bool BikesReachable(const glm::vec2& chefAt) const;

    AutoplayRandom random_;
    RestaurantView view_;
    MentalMap map_;
    Steering steering_;
    ScreenPilot screens_;
    TableWatch tables_;
    Errand errand_;
    std::string intent_ = "waiting for play";

    engine::Handle<const GameManager> game_;
    ShunList shunned_;
    double now_ = 0.0;
    double nextDecision_ = 0.0;
    double nextCensus_ = 0.0;
    double lastMeter_ = -1e9;
    double lastRestart_ = -1e9;
    double understaffedSince_ = -1.0;
    double lastAd_ = -1e9;
    double holdingBoxesSince_ = -1.0;
    /// The chef carried something at the last census (its kept-out zones include the
    /// tables' and counters').
    bool carryingAtCensus_ = false;
    /// Stacks served to tables since the last one taken to the delivery counter.
    int stacksSinceDelivery_ = 0;
    // Stuck watch: where the chef was when it last moved, when, and how often in a row the
    // way had to be planned again.
    glm::vec2 lastMovedAt_{0.0f};
    double lastMoved_ = 0.0;
    int stalls_ = 0;
    double wiggleUntil_ = -1.0;
    glm::vec2 wiggleAnchor_{0.0f};
    glm::vec2 wiggleDirection_{1.0f, 0.0f};
    bool wiggleLeaning_ = false;
};
