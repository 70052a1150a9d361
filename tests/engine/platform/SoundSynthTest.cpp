/*
 * Measures synthesized clips by their samples: length, peak, quiet ends and a rough pitch. Two
 * helpers reduce a clip to one number each, the time by which half its energy has sounded and how
 * often its sign changes per second. The tests hold these against bounds and not exact values, and
 * nothing is played.
 */
#include "engine/platform/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace engine {
namespace {

// Where the clip's energy sits, as the time by which half of it has sounded.
double EnergyMidpoint(const AudioClip& clip) {
    // The first pass sums the squares of the samples, the second adds them up again until it
    // reaches half. For samples 0, 1, 1, 0 the total is 2 and the sum reaches 1 at index 1.
    double total = 0.0;
    for (float s : clip.samples) total += s * s;
    double sum = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        sum += clip.samples[i] * clip.samples[i];
        if (sum >= total / 2) return static_cast<double>(i) / clip.sampleRate;
    }
    // An empty clip has no sample to return from inside the loop and ends up here.
    return clip.Duration();
}

// Zero crossings per second over [from, to) seconds: a rough pitch.
double Crossings(const AudioClip& clip, double from, double to) {
    const auto first = static_cast<std::size_t>(from * clip.sampleRate);
    const auto last = std::min(clip.samples.size(), static_cast<std::size_t>(to * clip.sampleRate));
    int crossings = 0;
    // Starts one behind first because each step compares a pair. A plain tone changes sign twice
    // per period, so 400 Hz gives about 800 crossings a second.
    for (std::size_t i = first + 1; i < last; ++i) {
        crossings += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0) ? 1 : 0;
    }
    return crossings / (to - from);
}

TEST(SoundSynth, TheGamesSoundsAreShortCleanAndOfTheirCharacter) {
    struct Case {
        const char* name;
        AudioClip clip;
        double minSeconds;
        double maxSeconds;
    };
    for (const Case& c : std::initializer_list<Case>{{"put", SoundSynth::Thump(), 0.05, 0.2},
                                                     {"earning", SoundSynth::Chime(), 0.2, 0.5},
                                                     {"reward", SoundSynth::Arpeggio(), 0.3, 0.6}}) {
        const AudioClip& clip = c.clip;
        EXPECT_EQ(clip.name, c.name);
        EXPECT_EQ(clip.sampleRate, SoundSynth::kSampleRate);
        EXPECT_GE(clip.Duration(), c.minSeconds) << c.name;
        EXPECT_LE(clip.Duration(), c.maxSeconds) << c.name;
        float peak = 0.0f;
        for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(peak, 0.8f, 1e-4f) << c.name;
        EXPECT_EQ(clip.samples.front(), 0.0f) << c.name << " would click at its start";
        EXPECT_NEAR(clip.samples.back(), 0.0f, 1e-6f) << c.name << " would click at its end";
    }
}

TEST(SoundSynth, TheThumpIsLowTheChimeBrightAndTheArpeggioRises) {
    const AudioClip put = SoundSynth::Thump();
    const AudioClip earning = SoundSynth::Chime();
    // At two crossings per period, fewer than 600 means below about 300 Hz, and more than 2000
    // means above about 1000 Hz.
    EXPECT_LT(Crossings(put, 0.02, 0.1), 600.0);
    EXPECT_GT(Crossings(earning, 0.0, 0.05), 2000.0);
    EXPECT_LT(EnergyMidpoint(put), 0.05) << "a thump is over almost at once";

    // The second note is an octave above the first, so its window should show about twice the
    // crossings; 1.6 allows for the roughness of the count.
    const AudioClip reward = SoundSynth::Arpeggio({400.0f, 800.0f}, 0.1);
    EXPECT_GT(Crossings(reward, 0.1, 0.2), 1.6 * Crossings(reward, 0.0, 0.1));
}

}  // namespace
}  // namespace engine
