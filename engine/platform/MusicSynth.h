#pragma once
#include "engine/platform/AudioClip.h"

namespace engine {

/// Background music made in code, like the sound effects: a light, bouncy loop in C major
/// (C, A minor, F, G, two bars each at 112 beats a minute, about 17 s) of a plucked bass,
/// a marimba arpeggio, a small bell tune and a soft shaker. Notes that ring past the end
/// sound again from the start, so the clip loops without a seam. Mono, 44100 Hz, peaking
/// at 0.5 (it plays under the effects).
class MusicSynth {
public:
    static AudioClip Loop();
};

}  // namespace engine
