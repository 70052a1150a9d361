#pragma once
#include <string>
#include <vector>

#include "engine/scene/WorldSystem.h"

namespace engine {
class World;
}

/// What happened in a run, counted where it happens. Money is counted in units as the
/// total changes: every unit a pile hands over and every reward paid is earned, every unit
/// a spot takes and every price paid in a dialog or for a level is spent; so the stored
/// total at the end is the total at the start plus earned minus spent.
struct PlayTotals {
    struct Unlock {
        std::string rewardType;  ///< the spot's reward type by name ("Table1", "Delivery"...)
        double gameSeconds = 0.0;
        /// The spot's node name ("Spot Table1"): a level may sell one reward type at several spots.
        std::string spot;
    };
    struct Upgrade {
        std::string name;  ///< the stored level's key without its level number ("PSpeedLevel"...)
        int level = 0;     ///< the step reached
        double gameSeconds = 0.0;
    };

    long long moneyEarned = 0;
    long long moneySpent = 0;
    int pizzasBaked = 0;
    /// Pizzas that landed on a table or the delivery counter.
    int pizzasServed = 0;
    /// Pizzas eaten at tables, each paying one note.
    int pizzasEaten = 0;
    /// Customers who ate their whole meal (3 to 9 pizzas), the sleeper's included.
    int customersServed = 0;
    /// Items bikes took away and paid for.
    int deliveriesPaid = 0;
    int notesCollected = 0;
    int rewardedAdsShown = 0;
    int interstitialAdsShown = 0;
    /// Spots that gave their item in this run (restored ones are not counted), in order.
    std::vector<Unlock> unlocks;
    std::vector<Upgrade> upgrades;
};

/// The run's book of what happened, for reports and balancing. A world system so that it
/// lives and dies with the run; a world without one (most tests) counts nothing.
class PlayLedger final : public engine::WorldSystem {
public:
    explicit PlayLedger(const engine::World& world) : world_(world) {}

    void MoneyEarned(int amount) { totals_.moneyEarned += amount; }
    void MoneySpent(int amount) { totals_.moneySpent += amount; }
    void PizzaBaked() { ++totals_.pizzasBaked; }
    void PizzaServed() { ++totals_.pizzasServed; }
    void PizzaEaten() { ++totals_.pizzasEaten; }
    void CustomerServed() { ++totals_.customersServed; }
    void DeliveryPaid() { ++totals_.deliveriesPaid; }
    void NoteCollected() { ++totals_.notesCollected; }
    void RewardedAdShown() { ++totals_.rewardedAdsShown; }
    void InterstitialAdShown() { ++totals_.interstitialAdsShown; }
    /// Noted with the world's game time now.
    void Unlocked(std::string rewardType, std::string spot);
    void Upgraded(std::string name, int level);

    const PlayTotals& Totals() const { return totals_; }

private:
    const engine::World& world_;
    PlayTotals totals_;
};

/// The world's ledger, or nullptr when the run keeps none.
PlayLedger* Ledger(const engine::World& world);
