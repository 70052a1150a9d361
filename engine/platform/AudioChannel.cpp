/*
 * Each setter stores its property, clamped where it has a range, then calls OnPropertiesChanged so
 * the backend applies it, even when the value is the same as before.
 */
#include "engine/platform/AudioChannel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

float Clamped(const char* what, float value, float low, float high) {
    // NaN compares false everywhere; it becomes the low end rather than spreading.
    const float clamped = value >= low ? std::min(value, high) : low;
    // NaN differs from the low end too, so it also warns; a pitch of 5 warns and becomes 4.
    if (clamped != value) {
        Log::Warning(std::string("audio: ") + what + " " + std::to_string(value) + " is out of range; using " +
                     std::to_string(clamped));
    }
    return clamped;
}

}  // namespace

void AudioChannel::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Compared before the move empties clip; this compares pointers, so an equal copy of the
    // samples counts as another clip.
    const bool changed = clip != clip_;
    clip_ = std::move(clip);
    OnPropertiesChanged(changed);
}

void AudioChannel::SetVolume(float volume) {
    volume_ = Clamped("volume", volume, 0.0f, 1.0f);
    OnPropertiesChanged(false);
}

void AudioChannel::SetPitch(float pitch) {
    pitch_ = Clamped("pitch", pitch, 0.01f, 4.0f);
    OnPropertiesChanged(false);
}

void AudioChannel::SetLoop(bool loop) {
    loop_ = loop;
    OnPropertiesChanged(false);
}

}  // namespace engine
