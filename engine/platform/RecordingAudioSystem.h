#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioSystem.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {

/// A sound backend that plays nothing and keeps what was played when: headless runs,
/// tests, and machines without a sound device. A channel counts as playing from Play until
/// Stop or until its clip has run out at its pitch, in the queue's real time.
class RecordingAudioSystem final : public AudioSystem {
public:
    /// One Play or Stop of a channel.
    struct Entry {
        enum class Action { Play, Stop };
        Action action;
        double realTime;     ///< the queue's real time at the call, in seconds
        int channel;         ///< 0, 1, ... in order of creation
        std::string clip;    ///< the clip's name, "" for none
        float volume;
        float pitch;
        bool loop;
        bool restarted;      ///< Play found the channel still playing and restarted it
    };

    /// `queue` gives the time and must outlive the system.
    explicit RecordingAudioSystem(const MainThreadQueue& queue);

    std::unique_ptr<AudioChannel> CreateChannel() override;
    const char* Name() const override { return "recording"; }

    /// Every Play and Stop so far, oldest first, of all channels.
    const std::vector<Entry>& Entries() const { return *entries_; }
    /// Forgets the entries so far.
    void ClearEntries() { entries_->clear(); }

private:
    class Channel;
    const MainThreadQueue& queue_;
    // Shared with the channels, so that one released after the system stays harmless.
    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    int nextChannel_ = 0;
};

}  // namespace engine
