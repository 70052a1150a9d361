/*
 * Computes the sound effects sample by sample. Each public method sizes a buffer with SampleCount,
 * mixes its tones into it without regard to loudness, and hands it to Finish, which fades the
 * ends, sets the level and names the clip. Because Finish scales everything, the amplitudes used
 * before it matter only relative to each other.
 */
#include "engine/platform/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr float kPeak = 0.8f;
constexpr int kFadeSamples = 64;

std::size_t SampleCount(double seconds) {
    // A negative length becomes 0, since converting a negative double to an unsigned count is
    // undefined.
    return static_cast<std::size_t>(std::max(0.0, seconds) * SoundSynth::kSampleRate);
}

// Ramps both ends, so every clip starts and ends at zero, then scales to the common peak.
AudioClip Finish(const char* name, std::vector<float> samples) {
    // Half the length caps the fade so the two ramps never overlap: 5 samples fade 2 at each end
    // and leave the middle one alone.
    const std::size_t fade = std::min<std::size_t>(kFadeSamples, samples.size() / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        const float ramp = static_cast<float>(i) / fade;
        samples[i] *= ramp;
        samples[samples.size() - 1 - i] *= ramp;
    }
    // The peak is measured after the fade, so a loudest sample inside a ramp cannot leave the clip
    // below the common level. Silence is left as it is, which avoids dividing by zero.
    float peak = 0.0f;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    if (peak > 0.0f) {
        for (float& sample : samples) sample *= kPeak / peak;
    }
    return AudioClip{name, SoundSynth::kSampleRate, std::move(samples)};
}

// A bell-like tone at `frequency` starting at `start` seconds, added into `samples`.
void AddBell(std::vector<float>& samples, double start, double frequency, double decay, double overtone) {
    const auto first = static_cast<std::size_t>(start * SoundSynth::kSampleRate);
    // Runs to the end of the buffer, so earlier tones ring on under later ones, and a start past
    // the end adds nothing.
    for (std::size_t i = first; i < samples.size(); ++i) {
        const double t = static_cast<double>(i - first) / SoundSynth::kSampleRate;
        const double envelope = std::exp(-t / decay);
        samples[i] += static_cast<float>(
            envelope * (std::sin(kTau * frequency * t) + 0.3 * std::exp(-t / (decay * 0.4)) * std::sin(kTau * frequency * overtone * t)));
    }
}

}  // namespace

AudioClip SoundSynth::Thump(float frequency, double seconds) {
    std::vector<float> samples(SampleCount(seconds));
    // A fixed-seed linear congruential generator: the noise must be the same every launch
    // and must not draw from the game's random numbers.
    std::uint32_t noise = 0x2545f491u;
    double phase = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = t / seconds;
        // The pitch changes all the time, so the phase is summed step by step; from 180 Hz it
        // passes 135 Hz halfway and nears 90 Hz at the end.
        phase += kTau * frequency * (1.0 - 0.5 * progress) / kSampleRate;
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16777215, map to the range from -1 up to just below 1.
        const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
        const double body = std::sin(phase) * std::exp(-5.0 * progress);
        const double breath = 0.25 * white * std::exp(-40.0 * progress);
        samples[i] = static_cast<float>(body + breath);
    }
    return Finish("put", std::move(samples));
}

AudioClip SoundSynth::Chime(float frequency, double seconds) {
    std::vector<float> samples(SampleCount(seconds));
    const double fourth = frequency * 4.0 / 3.0;
    AddBell(samples, 0.0, frequency, seconds * 0.15, 2.76);
    AddBell(samples, seconds * 0.18, fourth, seconds * 0.3, 2.76);
    return Finish("earning", std::move(samples));
}

AudioClip SoundSynth::Arpeggio(const std::vector<float>& frequencies, double noteSeconds) {
    // The extra note length gives the last tone room to ring: four notes of 0.09 s make 0.45 s,
    // with the last starting at 0.27 s.
    const double length = noteSeconds * (static_cast<double>(frequencies.size()) + 1.0);
    std::vector<float> samples(SampleCount(length));
    for (std::size_t note = 0; note < frequencies.size(); ++note) {
        const bool last = note + 1 == frequencies.size();
        AddBell(samples, noteSeconds * static_cast<double>(note), frequencies[note], noteSeconds * (last ? 0.6 : 0.35),
                2.0);
    }
    return Finish("reward", std::move(samples));
}

}  // namespace engine
