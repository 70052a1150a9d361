// The engine reaching into the game.
#include "game/core/Wallet.h"
