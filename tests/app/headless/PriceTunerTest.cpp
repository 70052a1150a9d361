/*
 * Checks the ladder of round prices and the tuner that moves prices along it until each spot is
 * unlocked near its target time. A small arithmetic economy stands in for played games: the tuner
 * calls it with trial prices and gets an unlock time back, so the expected results can be worked
 * out by hand.
 */
#include "app/headless/PriceTuner.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The ends clamp: 1 becomes 10, the lowest price, and 99999999 becomes 9900000, the highest.
// Between them 2487 becomes 2500. The loop then checks that each rung costs more than the one
// before, which a search over rungs relies on.
TEST(PriceLadder, PricesHaveTwoSignificantDigitsAndRoundToTheNearest) {
    struct Case {
        int price;
        int rounded;
    };
    for (auto [price, rounded] : std::initializer_list<Case>{
             {1, 10}, {10, 10}, {99, 99}, {100, 100}, {104, 100}, {106, 110}, {2487, 2500}, {9940, 9900}, {99999999, 9900000}}) {
        EXPECT_EQ(price_ladder::PriceAt(price_ladder::RungOf(price)), rounded) << price;
    }
    for (int rung = 1; rung <= price_ladder::TopRung(); ++rung) {
        ASSERT_LT(price_ladder::PriceAt(rung - 1), price_ladder::PriceAt(rung)) << rung;
    }
}

/// A restaurant that earns `rate` a second from the start and buys the cheapest spot it can
/// afford at once; a spot listed in `opensAt` cannot be bought before then.
struct ToyEconomy {
    double rate = 2.0;
    std::map<std::string, double> opensAt;
    int evaluations = 0;

    // Walks the spots from cheapest to dearest, adding up prices. At rate 2, spots of 100 and 300
    // unlock at 50 s and (100 + 300) / 2 = 200 s. A later opening time delays that spot and those
    // after it. An unlock past the limit counts as not reached.
    double MedianUnlock(const std::map<std::string, int>& prices, const std::string& spot, double limit) {
        ++evaluations;
        std::vector<std::pair<int, std::string>> order;
        for (const auto& [name, price] : prices) order.emplace_back(price, name);
        std::sort(order.begin(), order.end());
        double spent = 0.0;
        double now = 0.0;
        for (const auto& [price, name] : order) {
            spent += price;
            const auto opens = opensAt.find(name);
            now = std::max({now, spent / rate, opens == opensAt.end() ? 0.0 : opens->second});
            if (name == spot) return now <= limit ? now : PriceTuner::NotReached;
        }
        return PriceTuner::NotReached;
    }
};

// The economy is captured by reference, so its evaluation count stays readable afterwards and it
// must outlive the tuner.
PriceTuner TunerOf(ToyEconomy& economy, double runSeconds) {
    return PriceTuner([&economy](const auto& prices, const std::string& spot, double limit) {
        return economy.MedianUnlock(prices, spot, limit);
    },
                      runSeconds);
}

TEST(PriceTuner, MeetsEachTargetWithinTheToleranceEarliestFirst) {
    ToyEconomy economy;
    std::map<std::string, int> prices{{"Spot Table1", 100}, {"Spot Table4", 300}, {"Spot PlayerOffice", 1000}};
    const std::vector<PriceTuner::Fit> fits =
        TunerOf(economy, 1800.0).Tune({{"Spot PlayerOffice", 600}, {"Spot Table1", 90}, {"Spot Table4", 200}}, prices);

    ASSERT_EQ(fits.size(), 3u);
    EXPECT_EQ(fits[0].spot, "Spot Table1");
    EXPECT_EQ(fits[2].spot, "Spot PlayerOffice");
    for (const PriceTuner::Fit& fit : fits) {
        EXPECT_TRUE(fit.met) << fit.spot << ": " << fit.why;
        // Measured again with the final prices, because each cheaper spot also delays the dearer
        // ones. Prices of 180, 220 and 800, for instance, meet 90, 200 and 600 s exactly.
        EXPECT_NEAR(economy.MedianUnlock(prices, fit.spot, 1800.0), fit.target, 0.1 * fit.target) << fit.spot;
        EXPECT_EQ(prices.at(fit.spot), fit.newPrice);
        EXPECT_EQ(price_ladder::PriceAt(price_ladder::RungOf(fit.newPrice)), fit.newPrice) << "not a round price";
    }
    EXPECT_EQ(fits[0].oldPrice, 100);
    EXPECT_LT(economy.evaluations, 3 * 15) << "the bracketing search should need a handful of trials a spot";
}

// Delivery opens at 400 s, so no price brings it to 200; TableSlip's target of 2400 s lies beyond
// the 1800 s run. Both keep their old price, while Table1 is still fitted.
TEST(PriceTuner, SaysWhyATargetCannotBeMetAndKeepsThatPrice) {
    ToyEconomy economy;
    economy.opensAt["Spot Delivery"] = 400.0;  // whatever it costs, it comes after what opens it
    std::map<std::string, int> prices{{"Spot Table1", 100}, {"Spot Delivery", 2500}, {"Spot TableSlip", 4000}};
    const std::vector<PriceTuner::Fit> fits = TunerOf(economy, 1800.0).Tune(
        {{"Spot Table1", 60}, {"Spot Delivery", 200}, {"Spot TableSlip", 2400}}, prices);

    ASSERT_EQ(fits.size(), 3u);
    EXPECT_TRUE(fits[0].met) << fits[0].why;
    EXPECT_FALSE(fits[1].met);
    EXPECT_NE(fits[1].why.find("even at 10"), std::string::npos) << fits[1].why;
    EXPECT_EQ(prices.at("Spot Delivery"), 2500);
    EXPECT_FALSE(fits[2].met);
    EXPECT_NE(fits[2].why.find("outside the run"), std::string::npos) << fits[2].why;
    EXPECT_EQ(prices.at("Spot TableSlip"), 4000);
}

}  // namespace
