#pragma once
// The one place that includes tinygltf (Debian's libtinygltf-dev), configured the same way
// everywhere: JSON through the nlohmann-json the engine already uses, and no image support,
// since our models carry their colours per vertex. GltfImplementation.cpp compiles the
// library itself, so that the browser build needs only the header.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
