#pragma once
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

/// Prices that read well in the money format: two significant digits (10, 11, ... 99, 100,
/// 110, ... 990, 1000, 1100...), so that a tuned price shows as "450" or "2.5k", never
/// "2.4k" for 2487. Numbered from 0 (10) upwards: a price's rung on this ladder.
namespace price_ladder {
int RungOf(int price);  ///< the rung of the nearest ladder price
int PriceAt(int rung);
int TopRung();          ///< the dearest price the tuner tries (9.9 million)
}  // namespace price_ladder

/// What the tuner wants of one spot: its median unlock time, in game seconds.
struct UnlockTarget {
    std::string spot;  ///< the spot's node name ("Spot Table1")
    double seconds = 0.0;
};

/// Fits spot prices to target unlock times. Unlock times grow with a spot's price and with
/// the prices of the spots bought before it, so the spots are fitted in the order of their
/// targets, each by a bracketing search over the price ladder, every trial price
/// re-simulated with the prices fitted so far.
class PriceTuner {
public:
    static constexpr double NotReached = std::numeric_limits<double>::infinity();

    /// The median unlock time of `spot` over the seeded runs with `prices` (every spot of
    /// the level that has one), each run ending at `limitSeconds` of game time;
    /// NotReached when fewer than half the runs unlock it by then.
    using MedianUnlock =
        std::function<double(const std::map<std::string, int>& prices, const std::string& spot, double limitSeconds)>;

    struct Fit {
        std::string spot;
        double target = 0.0;
        int oldPrice = 0;
        int newPrice = 0;
        /// The median with the new price as the search last measured it.
        double median = NotReached;
        /// False when no price meets the target; `why` says what stands in the way and the
        /// old price is kept.
        bool met = false;
        std::string why;
    };

    /// `runSeconds` is the run length: no target at or after it can be met.
    PriceTuner(MedianUnlock medianUnlock, double runSeconds) : medianUnlock_(std::move(medianUnlock)), runSeconds_(runSeconds) {}

    /// Fits every target's spot, earliest target first, starting from `prices` (which must
    /// name each target's spot). Returns one fit per target in that order; `prices` ends
    /// holding the tuned prices.
    std::vector<Fit> Tune(std::vector<UnlockTarget> targets, std::map<std::string, int>& prices);

    /// How far a median may lie from its target and still count as met, as a fraction.
    static constexpr double Tolerance = 0.1;

private:
    Fit FitOne(const UnlockTarget& target, std::map<std::string, int>& prices);

    MedianUnlock medianUnlock_;
    double runSeconds_;
};
