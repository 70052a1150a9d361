#pragma once

/// Prices of the upgrade steps, by the level L the step starts from. The power is taken in
/// single precision and truncated before the 32-bit integer products.
/// Speed rows: L x trunc(L^1.5) x 2000 + 2000. Other rows: L x trunc(L^1.25) x 2000 + 1000.
int SpeedUpgradePrice(int level);
int OtherUpgradePrice(int level);
