/*
 * Renders the whole loop into a float buffer, then scales it to a fixed peak. Loop walks the bars
 * and places bass, marimba, shaker and bell notes by start time; each voice is a function of the
 * seconds since its note began. Add mixes the notes by summing and wraps them at the end of the
 * buffer, so levels are unbounded until the final pass.
 */
#include "engine/platform/MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/platform/SoundSynth.h"

namespace engine {
namespace {

constexpr double Tau = 6.283185307179586;
constexpr double Beat = 60.0 / 112.0;
constexpr int BeatsPerBar = 4;
constexpr int Bars = 8;
constexpr float Peak = 0.5f;

// Equal temperament tuned to 440 Hz at note 69; note 57, twelve lower, gives 220 Hz.
double Frequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// Adds `voice(t)` for `seconds` from `start` (both seconds), wrapping past the end.
template <class Voice>
void Add(std::vector<float>& samples, double start, double seconds, Voice voice) {
    const auto first = static_cast<std::size_t>(start * SoundSynth::kSampleRate);
    const auto count = static_cast<std::size_t>(seconds * SoundSynth::kSampleRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SoundSynth::kSampleRate;
        // A few samples of attack so that no note clicks.
        const double attack = std::min(1.0, t / 0.004);
        // The modulo needs a non-empty buffer. The last bass note starts half a beat (0.268 s)
        // before the end and lasts 0.6 s, so its remaining 0.332 s are added to the opening.
        samples[(first + i) % samples.size()] += static_cast<float>(attack * voice(t));
    }
}

void Pluck(std::vector<float>& samples, double start, int note, double gain, double decay) {
    const double f = Frequency(note);
    // After five decay times the envelope is down to e^-5, about 0.7 %, so cutting the note there
    // leaves no noticeable step.
    Add(samples, start, decay * 5.0, [=](double t) {
        const double e = std::exp(-t / decay);
        return gain * e * (std::sin(Tau * f * t) + 0.25 * std::sin(Tau * 2.0 * f * t) * std::exp(-t / (decay * 0.3)));
    });
}

void Marimba(std::vector<float>& samples, double start, int note, double gain) {
    const double f = Frequency(note);
    Add(samples, start, 0.6, [=](double t) {
        return gain * (std::sin(Tau * f * t) * std::exp(-t / 0.12) + 0.2 * std::sin(Tau * 4.0 * f * t) * std::exp(-t / 0.02));
    });
}

void Bell(std::vector<float>& samples, double start, int note, double gain) {
    const double f = Frequency(note);
    Add(samples, start, 1.2, [=](double t) {
        // The overtone at 2.76 times the pitch is not a whole multiple, which gives the metallic
        // ring; it dies away sooner than the main tone.
        return gain * std::exp(-t / 0.3) * (std::sin(Tau * f * t) + 0.2 * std::sin(Tau * 2.76 * f * t) * std::exp(-t / 0.08));
    });
}

}  // namespace

AudioClip MusicSynth::Loop() {
    const double length = Beat * BeatsPerBar * Bars;
    std::vector<float> samples(static_cast<std::size_t>(length * SoundSynth::kSampleRate), 0.0f);
    // C, A minor, F, G: root (MIDI) and the chord's notes above it.
    const int roots[4] = {48, 45, 41, 43};
    const int chords[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
    // A tune of quarter notes over the chords (0: rest), two bars per chord.
    const int tune[Bars * BeatsPerBar] = {76, 0, 79, 76, 74, 72, 0, 74,  //
                                          72, 0, 76, 72, 71, 69, 0, 0,   //
                                          69, 0, 72, 69, 67, 69, 72, 0,  //
                                          74, 0, 71, 74, 79, 77, 76, 74};
    // Shaker noise from a fixed seed: the same music every launch, no game random numbers.
    std::uint32_t noise = 0x9e3779b9u;
    for (int bar = 0; bar < Bars; ++bar) {
        const int chord = bar / 2;
        const double barStart = bar * BeatsPerBar * Beat;
        Pluck(samples, barStart, roots[chord], 0.55, 0.25);
        Pluck(samples, barStart + 2 * Beat, roots[chord], 0.45, 0.22);
        Pluck(samples, barStart + 3.5 * Beat, roots[chord] + 12, 0.3, 0.12);
        for (int eighth = 0; eighth < BeatsPerBar * 2; ++eighth) {
            // Even eighths climb the chord while odd ones descend it: the steps run 0 3 1 2 2 1 3
            // 0, so over the first chord the notes are 60 72 64 67 67 64 72 60.
            const int step = (eighth % 2 == 0) ? eighth / 2 : 3 - eighth / 2 % 4;
            Marimba(samples, barStart + eighth * Beat * 0.5, chords[chord][step % 4], eighth % 2 == 0 ? 0.22 : 0.15);
            const double hit = barStart + eighth * Beat * 0.5;
            const double accent = eighth % 2 == 1 ? 0.06 : 0.035;
            // The generator state is captured by reference, so each hit carries on the noise
            // sequence where the last one stopped instead of repeating the same burst.
            Add(samples, hit, 0.05, [&noise, accent](double t) {
                noise = noise * 1664525u + 1013904223u;
                // Dropping the low 8 bits leaves 0 to 16777215, which maps to the range from -1 up
                // to just below 1.
                const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
                return accent * white * std::exp(-t / 0.012);
            });
        }
        for (int beat = 0; beat < BeatsPerBar; ++beat) {
            const int note = tune[bar * BeatsPerBar + beat];
            if (note) Bell(samples, barStart + beat * Beat, note, 0.28);
        }
    }
    float peak = 0.0f;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    // A silent buffer skips the division by zero. A peak of 1.25 would scale every sample by 0.4.
    if (peak > 0.0f)
        for (float& sample : samples) sample *= Peak / peak;
    return AudioClip{"music", SoundSynth::kSampleRate, std::move(samples)};
}

}  // namespace engine
