// Downward and within a layer: allowed.
#include "engine/core/Random.h"
#include "game/core/Wallet.h"
