#pragma once
#include <memory>

#include "engine/platform/AudioChannel.h"

namespace engine {

/// The sound backend: it makes playback channels.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    /// A new, silent channel with no clip, volume 1, pitch 1, not looped.
    virtual std::unique_ptr<AudioChannel> CreateChannel() = 0;
    /// Which backend this is, for the log ("OpenAL", "recording").
    virtual const char* Name() const = 0;
};

}  // namespace engine
