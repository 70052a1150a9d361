#pragma once
#include <vector>

#include "engine/platform/AudioClip.h"

namespace engine {

/// Makes sound effects in code, so the game ships no audio files. Every clip is mono at
/// 44100 Hz, peaks at 0.8 and fades in and out over a few samples so it never clicks.
/// The defaults are the game's three sounds: Thump is PUT, Chime is EARNING, Arpeggio is
/// REWARD.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    /// A short soft thump: a sine falling from `frequency` to half of it with a breath of
    /// noise on the attack, decaying over `seconds`.
    static AudioClip Thump(float frequency = 180.0f, double seconds = 0.12);
    /// A bright coin chime: two quick bell tones, `frequency` and a fourth above it, each
    /// with an inharmonic overtone, ringing out over `seconds`.
    static AudioClip Chime(float frequency = 1318.5f, double seconds = 0.35);
    /// A rising arpeggio: one plucked tone per entry of `frequencies`, each `noteSeconds`
    /// apart, the last one ringing twice as long.
    static AudioClip Arpeggio(const std::vector<float>& frequencies = {523.25f, 659.25f, 783.99f, 1046.5f},
                              double noteSeconds = 0.09);
};

}  // namespace engine
