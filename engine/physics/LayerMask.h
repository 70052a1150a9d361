#pragma once
#include <cstdint>

namespace engine {

/// A set of node layers (0..31) as bits: layer n is bit (1 << n).
using LayerMask = std::uint32_t;

/// Every layer.
constexpr LayerMask AllLayers = 0xFFFFFFFFu;

/// The mask holding `layer` alone.
constexpr LayerMask LayerBit(int layer) { return LayerMask{1} << layer; }

/// True when `mask` holds `layer`.
constexpr bool MaskHas(LayerMask mask, int layer) { return (mask & LayerBit(layer)) != 0; }

}  // namespace engine
