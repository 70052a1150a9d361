// A tween that knows nodes: the scene layer is above the tweens.
#include "engine/scene/Node.h"
