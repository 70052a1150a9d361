#include "PriceTuner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace price_ladder {

namespace {
// Ninety two-digit mantissas (10 to 99) a decade.
constexpr int RungsPerDecade = 90;
constexpr int Decades = 6;
}  // namespace

int PriceAt(int rung) {
    rung = std::clamp(rung, 0, TopRung());
    int scale = 1;
    for (int decade = rung / RungsPerDecade; decade > 0; --decade) scale *= 10;
    return (10 + rung % RungsPerDecade) * scale;
}

int RungOf(int price) {
    int best = 0;
    for (int rung = 1; rung <= TopRung(); ++rung) {
        if (std::abs(PriceAt(rung) - price) < std::abs(PriceAt(best) - price)) best = rung;
    }
    return best;
}

int TopRung() { return Decades * RungsPerDecade - 1; }

}  // namespace price_ladder

namespace {

std::string Seconds(double seconds) {
    if (seconds == PriceTuner::NotReached) return "not within the run";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
}

bool WithinTolerance(double median, double target) { return std::abs(median - target) <= PriceTuner::Tolerance * target; }

}  // namespace

std::vector<PriceTuner::Fit> PriceTuner::Tune(std::vector<UnlockTarget> targets, std::map<std::string, int>& prices) {
    std::stable_sort(targets.begin(), targets.end(),
                     [](const UnlockTarget& a, const UnlockTarget& b) { return a.seconds < b.seconds; });
    std::vector<Fit> fits;
    for (const UnlockTarget& target : targets) fits.push_back(FitOne(target, prices));
    return fits;
}

PriceTuner::Fit PriceTuner::FitOne(const UnlockTarget& target, std::map<std::string, int>& prices) {
    Fit fit;
    fit.spot = target.spot;
    fit.target = target.seconds;
    fit.oldPrice = prices.at(target.spot);
    fit.newPrice = fit.oldPrice;
    if (!(target.seconds > 0.0) || target.seconds >= runSeconds_) {
        fit.why = "the target lies outside the run (0 to " + Seconds(runSeconds_) + ")";
        return fit;
    }
    // A run need not go on long past the target: later than twice it is as good as never.
    const double limit = std::min(runSeconds_, 2.0 * target.seconds);
    std::map<int, double> measured;
    auto medianAt = [&](int rung) {
        if (auto known = measured.find(rung); known != measured.end()) return known->second;
        prices[target.spot] = price_ladder::PriceAt(rung);
        const double median = medianUnlock_(prices, target.spot, limit);
        measured.emplace(rung, median);
        return median;
    };

    // Bracket the target between a rung that unlocks too early (low) and one that unlocks
    // at or after it (high), widening the step each time so that a price far off is found
    // in a few runs.
    const int start = price_ladder::RungOf(fit.oldPrice);
    int low = -1;
    int high = -1;
    if (medianAt(start) < target.seconds) {
        low = start;
        for (int step = 27; high < 0; step *= 2) {  // 27 rungs double a price
            const int next = std::min(low + step, price_ladder::TopRung());
            if (medianAt(next) >= target.seconds) high = next;
            else if (next == price_ladder::TopRung()) break;
            else low = next;
        }
        if (high < 0) {
            fit.why = "it unlocks by " + Seconds(measured[low]) + " even at " + std::to_string(price_ladder::PriceAt(low));
            prices[target.spot] = fit.oldPrice;
            return fit;
        }
    } else {
        high = start;
        for (int step = 27; low < 0; step *= 2) {
            const int next = std::max(high - step, 0);
            if (medianAt(next) < target.seconds) low = next;
            else if (next == 0) break;
            else high = next;
        }
        if (low < 0) {
            fit.why = "even at " + std::to_string(price_ladder::PriceAt(0)) + " it unlocks at " + Seconds(measured[0]) +
                      ": what must be bought before it takes longer";
            prices[target.spot] = fit.oldPrice;
            return fit;
        }
    }
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (medianAt(middle) < target.seconds ? low : high) = middle;
    }
    const double lowError = std::abs(measured[low] - target.seconds);
    const double highError = std::abs(measured[high] - target.seconds);
    const int best = lowError <= highError ? low : high;
    fit.newPrice = price_ladder::PriceAt(best);
    fit.median = measured[best];
    fit.met = WithinTolerance(fit.median, target.seconds);
    if (!fit.met) {
        // The unlock time jumps across the target between two neighbouring prices (a
        // purchase that moves before or after another one): keep the nearest.
        fit.why = "the nearest prices give " + Seconds(measured[low]) + " (" + std::to_string(price_ladder::PriceAt(low)) +
                  ") and " + Seconds(measured[high]) + " (" + std::to_string(price_ladder::PriceAt(high)) + ")";
    }
    prices[target.spot] = fit.newPrice;
    return fit;
}
