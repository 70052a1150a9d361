#include "game/kitchen/PizzaMaker.h"
