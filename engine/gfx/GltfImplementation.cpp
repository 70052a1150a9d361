// tinygltf's implementation, compiled once here (its header holds it behind this macro).
#define TINYGLTF_IMPLEMENTATION
#include "engine/gfx/GltfApi.h"
