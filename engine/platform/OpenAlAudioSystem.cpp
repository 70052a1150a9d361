/*
 * Plays clips through OpenAL. Open acquires the device and makes its context current, and the al
 * calls that follow rely on that context. A channel owns one source; when its clip changes it asks
 * BufferFor for a buffer, which is converted to 16-bit samples once and then shared by channels
 * with the same clip. Channels keep a reference to the system, so they must be destroyed before
 * it.
 */
#include "engine/platform/OpenAlAudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct OpenAlAudioSystem::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    // Copes with a half-opened device, as the early returns in Open leave it. The context is
    // released before it is destroyed, and the device closes last because OpenAL does not close
    // one that still has contexts.
    ~Device() {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

class OpenAlAudioSystem::Channel final : public AudioChannel {
public:
    explicit Channel(OpenAlAudioSystem& system) : system_(system) { alGenSources(1, &source_); }
    ~Channel() override {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }

    void Play() override {
        if (!Clip()) return;
        // Rewinding first makes a playing source start over instead of carrying on.
        alSourceRewind(source_);
        alSourcePlay(source_);
    }
    void Stop() override { alSourceStop(source_); }
    bool IsPlaying() const override {
        // This initial value makes the answer "not playing" if the query fails.
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

protected:
    void OnPropertiesChanged(bool clipChanged) override {
        if (clipChanged) {
            // OpenAL only lets a stopped source change its buffer.
            alSourceStop(source_);
            // Buffer 0 detaches the old buffer, so a missing or refused clip gives silence rather
            // than the previous sound.
            const unsigned buffer = Clip() ? system_.BufferFor(Clip()) : 0;
            alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
        }
        alSourcef(source_, AL_GAIN, Volume());
        alSourcef(source_, AL_PITCH, Pitch());
        alSourcei(source_, AL_LOOPING, Loop() ? AL_TRUE : AL_FALSE);
    }

private:
    OpenAlAudioSystem& system_;
    ALuint source_ = 0;
};

std::unique_ptr<OpenAlAudioSystem> OpenAlAudioSystem::Open(std::string& why) {
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device) {
        why = "no sound device can be opened";
        return nullptr;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        why = "the sound device refuses a context";
        return nullptr;
    }
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<OpenAlAudioSystem>(new OpenAlAudioSystem(std::move(device)));
}

OpenAlAudioSystem::OpenAlAudioSystem(std::unique_ptr<Device> device) : device_(std::move(device)) {}

OpenAlAudioSystem::~OpenAlAudioSystem() {
    // This runs before device_ is destroyed, so the context is still there. OpenAL does not delete
    // a buffer that a source still uses, which is another reason for channels to go first.
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
}

std::unique_ptr<AudioChannel> OpenAlAudioSystem::CreateChannel() { return std::make_unique<Channel>(*this); }

unsigned OpenAlAudioSystem::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (const auto found = buffers_.find(clip.get()); found != buffers_.end()) return found->second.id;
    std::vector<std::int16_t> pcm(clip->samples.size());
    std::transform(clip->samples.begin(), clip->samples.end(), pcm.begin(), [](float sample) {
        // Clamping keeps loud samples from overflowing: 1.5 becomes 32767, -1.0 becomes -32767 and
        // 0.5 becomes 16384.
        return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    });
    // Clears an error left by earlier calls, so the check below speaks for these two calls alone.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("audio: OpenAL refused the clip " + clip->name + "; it stays silent");
        // Nothing is cached for a refused clip, so the next request tries, and warns, again.
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

}  // namespace engine
