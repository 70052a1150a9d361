/*
 * Imitates playback without sound: channels log each Play and Stop to a list shared with the
 * system and work out from the queue's real time whether a clip would still be running. That time
 * moves on with RunPending, so it stands still within a frame.
 */
#include "engine/platform/RecordingAudioSystem.h"

#include <utility>

namespace engine {

class RecordingAudioSystem::Channel final : public AudioChannel {
public:
    Channel(const MainThreadQueue& queue, std::shared_ptr<std::vector<Entry>> entries, int id)
        : queue_(queue), entries_(std::move(entries)), id_(id) {}

    void Play() override {
        // Asked first, because the next two lines overwrite the state it reads.
        const bool restarted = IsPlaying();
        // Without a clip nothing plays, yet the call is still logged, with an empty name.
        playing_ = Clip() != nullptr;
        started_ = queue_.RealTime();
        Record(Entry::Action::Play, restarted);
    }
    void Stop() override {
        playing_ = false;
        Record(Entry::Action::Stop, false);
    }
    bool IsPlaying() const override {
        if (!playing_) return false;
        if (Loop()) return true;
        // A 3 s clip at pitch 1.5 counts as playing for 2 s. Clip() can be used here because
        // playing_ becomes true only with a clip set, and a clip change clears it.
        return queue_.RealTime() - started_ < Clip()->Duration() / Pitch();
    }

protected:
    void OnPropertiesChanged(bool clipChanged) override {
        if (clipChanged) playing_ = false;
    }

private:
    void Record(Entry::Action action, bool restarted) {
        entries_->push_back(Entry{action, queue_.RealTime(), id_, Clip() ? Clip()->name : std::string(), Volume(),
                                  Pitch(), Loop(), restarted});
    }

    const MainThreadQueue& queue_;
    std::shared_ptr<std::vector<Entry>> entries_;
    int id_;
    bool playing_ = false;
    double started_ = 0.0;
};

RecordingAudioSystem::RecordingAudioSystem(const MainThreadQueue& queue) : queue_(queue) {}

std::unique_ptr<AudioChannel> RecordingAudioSystem::CreateChannel() {
    return std::make_unique<Channel>(queue_, entries_, nextChannel_++);
}

}  // namespace engine
