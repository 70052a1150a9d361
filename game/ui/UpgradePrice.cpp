#include "game/ui/UpgradePrice.h"

#include <cmath>

namespace {

// The power in single precision, truncated towards zero, as the price tables were made.
int TruncatedPower(int level, float exponent) {
    return static_cast<int>(std::pow(static_cast<float>(level), exponent));
}

}  // namespace

int SpeedUpgradePrice(int level) { return level * TruncatedPower(level, 1.5f) * 2000 + 2000; }

int OtherUpgradePrice(int level) { return level * TruncatedPower(level, 1.25f) * 2000 + 1000; }
