#include "game/dining/SleeperTable.h"
