#pragma once
#include <memory>

#include "engine/platform/AudioClip.h"

namespace engine {

/// A playback channel: one clip with its volume, pitch and loop flag. A channel plays one
/// copy of its clip at a time; Play while it plays restarts it from the beginning.
/// Created by AudioSystem::CreateChannel; must be released before its system.
class AudioChannel {
public:
    virtual ~AudioChannel() = default;

    /// The clip to play; none makes Play silent. Changing it stops the channel.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    /// Gain, 0 (silent) to 1 (as recorded); values outside are clamped, with a warning.
    void SetVolume(float volume);
    /// Speed and pitch factor, 1 as recorded; below 0.01 or above 4 it is clamped, with a
    /// warning.
    void SetPitch(float pitch);
    /// Whether the clip repeats until Stop.
    void SetLoop(bool loop);

    /// The properties as set (after clamping).
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    float Volume() const { return volume_; }
    float Pitch() const { return pitch_; }
    bool Loop() const { return loop_; }

    /// Starts the clip from its beginning, restarting it if it is playing.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    /// Whether the clip is sounding now (a clip that is not looped stops at its end).
    virtual bool IsPlaying() const = 0;

protected:
    /// The backend applies the properties; `clipChanged` when SetClip gave another clip.
    virtual void OnPropertiesChanged(bool clipChanged) = 0;

private:
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
};

}  // namespace engine
