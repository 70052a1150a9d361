// The autoplay plays the game as the headless runner drives it: a session on a memory
// store, the level started from the home scene as a player starts it, then before every
// frame the autoplay's plan, handed to the world's pointer.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/autoplay/Autoplay.h"
#include "app/play/AssetFolder.h"
#include "app/play/Finger.h"
#include "app/play/GameSession.h"
#include "app/play/LevelStart.h"
#include "engine/core/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "game/core/PlayLedger.h"
#include "game/dining/TableController.h"
#include "game/economy/PositionKey.h"
#include "game/economy/SpaceController.h"
#include "game/player/Player.h"
#include "game/staff/Waiter.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePrice.h"

namespace {

constexpr double Frame = 1.0 / 60.0;
constexpr double Minute = 60.0;

class AutoplayGame {
public:
    explicit AutoplayGame(std::uint64_t seed) : autoplay_(seed) {
        engine::Random::Seed(seed);
        RegisterGameComponents(registry_);
        SessionSettings settings;
        settings.assetsFolder = FindAssetFolder("");
        settings.adSeed = seed;
        session_ = std::make_unique<GameSession>(settings, registry_);
    }

    engine::PreferenceStore& Prefs() { return session_->Prefs(); }
    engine::World& World() { return session_->GetWorld(); }
    double Now() { return World().GetTime().gameTime; }
    int Money() const { return UIManager::Instance ? UIManager::Instance->TotalMoney() : 0; }
    const PlayTotals& Totals() { return Ledger(World())->Totals(); }
    const Player* Chef() { return World().FindObjectOfType<Player>(); }
    /// Everything the finger did in play, in order.
    const std::vector<PointerSample>& Touches() const { return touches_; }

    /// From the home scene into play of `level`, as a player starts it.
    bool Start(int level) {
        if (!session_->Start()) return false;
        LevelStart start(*session_, level);
        while (!start.Done() && !start.Failed()) {
            start.Advance(finger_);
            finger_.HandTo(World().GetPointer());
            session_->Step(Frame);
        }
        return start.Done();
    }

    /// Plays `seconds` of game time, running `watch` after every frame.
    void Play(double seconds, const std::function<void()>& watch = {}) {
        const double end = Now() + seconds - 1e-9;
        while (Now() < end) {
            autoplay_.Plan(World(), finger_);
            touches_.insert(touches_.end(), finger_.Samples().begin(), finger_.Samples().end());
            finger_.HandTo(World().GetPointer());
            session_->Step(Frame);
            if (watch) watch();
        }
    }

private:
    engine::ComponentRegistry registry_;
    std::unique_ptr<GameSession> session_;
    Finger finger_;
    Autoplay autoplay_;
    std::vector<PointerSample> touches_;
};

// What each stored upgrade level costs to reach, by the dialogs' price rules.
int UpgradeCost(const PlayTotals::Upgrade& upgrade) {
    const bool speed = upgrade.name.find("Speed") != std::string::npos && upgrade.name != "PEatSpeed";
    return speed ? SpeedUpgradePrice(upgrade.level - 1) : OtherUpgradePrice(upgrade.level - 1);
}

TEST(Autoplay, PlaysLevelOneFromAFreshProfileToTheDeliveryCounterAndHiredWaiters) {
    AutoplayGame game(20240601);
    ASSERT_TRUE(game.Start(1));
    std::map<std::string, int> prices;
    for (const SpaceController* spot : game.World().FindObjectsOfType<SpaceController>()) {
        for (const auto& [name, type] : FieldEnumNames(RewardType{})) {
            if (type == spot->rewardType) prices[name] = spot->Cost;
        }
    }
    const double start = game.Now();
    int lowest = game.Money();
    // Pizzas go where they are eaten: no table gathers more than its customers will eat.
    int mostOnATable = 0;
    game.Play(30 * Minute, [&] {
        lowest = std::min(lowest, game.Money());
        for (const TableController* table : game.World().FindObjectsOfType<TableController>()) {
            mostOnATable = std::max(mostOnATable, table->TotalPizza());
        }
    });

    const PlayTotals& totals = game.Totals();
    EXPECT_GT(totals.pizzasEaten, 300);
    ASSERT_FALSE(totals.unlocks.empty());
    EXPECT_LT(totals.unlocks.front().gameSeconds - start, 10 * Minute) << "the first spot";
    std::set<std::string> bought;
    long long paid = 0;
    for (const PlayTotals::Unlock& unlock : totals.unlocks) {
        bought.insert(unlock.rewardType);
        paid += unlock.rewardType == "Event" ? 0 : prices.at(unlock.rewardType);
    }
    for (const char* item : {"Table1", "Table4", "PizzaMaker", "PlayerOffice", "WaiterOffice", "Delivery"}) {
        EXPECT_TRUE(bought.count(item)) << item;
    }
    EXPECT_GE(game.World().FindObjectsOfType<Waiter>().size(), 2u) << "waiters are hired";
    EXPECT_GE(totals.deliveriesPaid, 10) << "the bikes are served too once the counter is bought";
    EXPECT_LE(mostOnATable, 25);
    for (const PlayTotals::Upgrade& upgrade : totals.upgrades) paid += UpgradeCost(upgrade);
    EXPECT_EQ(totals.moneySpent, paid) << "money went only into what was bought: no spot is paid into in passing";
    EXPECT_GE(lowest, 0);
}

TEST(Autoplay, TakesBoxesFromTheDeliveryCounterToTheBikes) {
    AutoplayGame game(5);
    // An earlier run bought level 1's second machine and its delivery counter: more pizzas
    // than the one table eats, so that some go to the counter.
    for (const glm::vec3& spot : {glm::vec3(2.0f, 0.0f, 6.8f), glm::vec3(5.3f, 0.0f, -3.0f)}) {
        game.Prefs().SetString(PositionKey(spot), "Enble");
    }
    ASSERT_TRUE(game.Start(1));
    game.Play(5 * Minute);
    EXPECT_GT(game.Totals().deliveriesPaid, 0);
}

TEST(Autoplay, PlaysLevelTwoWithoutGettingStuck) {
    AutoplayGame game(11);
    game.Prefs().SetInt("Lvl2Select", 1);  // bought in an earlier run, as the level selection stores it
    ASSERT_TRUE(game.Start(2));
    glm::vec3 still = game.Chef()->GetNode()->Position();
    double stillSince = game.Now();
    double longestStill = 0.0;
    game.Play(8 * Minute, [&] {
        const glm::vec3 at = game.Chef()->GetNode()->Position();
        if (glm::distance(at, still) > 0.5f) {
            still = at;
            stillSince = game.Now();
        }
        longestStill = std::max(longestStill, game.Now() - stillSince);
    });
    EXPECT_LT(longestStill, 45.0) << "the chef keeps moving";
    EXPECT_GT(game.Totals().moneyEarned, 1000);
    EXPECT_GE(game.Totals().unlocks.size(), 3u);
}

TEST(Autoplay, TheSameSeedsMoveTheFingerTheSameWay) {
    auto touches = [](std::uint64_t seed) {
        AutoplayGame game(seed);
        EXPECT_TRUE(game.Start(1));
        game.Play(2 * Minute);
        return game.Touches();
    };
    const std::vector<PointerSample> first = touches(3);
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, touches(3));
}

}  // namespace
