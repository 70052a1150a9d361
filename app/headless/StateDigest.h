#pragma once
#include <cstdint>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"

struct PlayTotals;
struct RunSample;

/// A 64-bit fingerprint (FNV-1a) of where a run ended: every node of the world in
/// hierarchy order (name, whether it is active, world position to the millimetre), every
/// stored preference, the ledger's counts and the per-second samples. Two builds that
/// play a seed the same way give the same digest, whatever their standard library;
/// positions are rounded so that a last-bit difference of a maths function cannot change
/// it unless it changes what happens.
std::uint64_t StateDigest(const engine::World& world, const engine::PreferenceStore& prefs, const PlayTotals& totals,
                          const std::vector<RunSample>& samples);
