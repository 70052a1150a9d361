#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/platform/AudioSystem.h"

namespace engine {

/// The sound backend of a window: OpenAL on the default output device. Each channel is an
/// OpenAL source; clips become buffers the first time a channel takes them and stay for
/// the system's life.
class OpenAlAudioSystem final : public AudioSystem {
public:
    /// Opens the default device; nothing when there is none (no sound card, as in CI),
    /// with `why` saying so.
    static std::unique_ptr<OpenAlAudioSystem> Open(std::string& why);
    ~OpenAlAudioSystem() override;
    OpenAlAudioSystem(const OpenAlAudioSystem&) = delete;
    OpenAlAudioSystem& operator=(const OpenAlAudioSystem&) = delete;

    std::unique_ptr<AudioChannel> CreateChannel() override;
    const char* Name() const override { return "OpenAL"; }

    /// The buffer that holds `clip`, made on first use; 0 when OpenAL refuses it.
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);

private:
    struct Device;
    explicit OpenAlAudioSystem(std::unique_ptr<Device> device);
    class Channel;

    std::unique_ptr<Device> device_;
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key's clip alive
        unsigned id;
    };
    std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace engine
