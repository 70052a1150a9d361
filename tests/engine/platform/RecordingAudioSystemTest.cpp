/*
 * Checks the audio backend that plays nothing but records each Play and Stop as an entry. Whether
 * a channel is playing is worked out from the clip's length, the pitch and the queue's real time,
 * so the tests move the clock with RunPending and leave game time at 0. Entries keep the channel's
 * number, clip, volume and pitch as they were at the call, which lets a test check them
 * afterwards.
 */
#include "engine/platform/RecordingAudioSystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/platform/LogCapture.h"

namespace engine {
namespace {

using Action = RecordingAudioSystem::Entry::Action;

// 1000 samples at a rate of 1000 last one second; they are all zero because only the length
// matters here.
std::shared_ptr<const AudioClip> OneSecondClip(const char* name) {
    return std::make_shared<const AudioClip>(AudioClip{name, 1000, std::vector<float>(1000, 0.0f)});
}

TEST(RecordingAudioSystem, PlayingAChannelThatStillPlaysRestartsItInsteadOfLayeringACopy) {
    MainThreadQueue queue;
    RecordingAudioSystem audio(queue);
    auto channel = audio.CreateChannel();
    channel->SetClip(OneSecondClip("earning"));
    channel->SetVolume(0.5f);
    // Twice the pitch halves the playing time of the one-second clip to 0.5 s.
    channel->SetPitch(2.0f);

    channel->Play();
    queue.RunPending(0.0, 0.2);
    // Restarted at 0.2, the clip now ends at 0.7 instead of 0.5, which is why it still plays at
    // 0.69 and has ended at 0.71.
    channel->Play();
    EXPECT_TRUE(channel->IsPlaying());
    queue.RunPending(0.0, 0.69);
    EXPECT_TRUE(channel->IsPlaying()) << "the restart began the half-second clip again at 0.2";
    queue.RunPending(0.0, 0.71);
    EXPECT_FALSE(channel->IsPlaying());
    // The clip has ended by now, so this play counts as a new start and not as a restart.
    channel->Play();

    const auto& entries = audio.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[0].restarted);
    EXPECT_TRUE(entries[1].restarted);
    EXPECT_FALSE(entries[2].restarted) << "it had run out";
    EXPECT_DOUBLE_EQ(entries[1].realTime, 0.2);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.action, Action::Play);
        EXPECT_EQ(entry.channel, 0);
        EXPECT_EQ(entry.clip, "earning");
        EXPECT_EQ(entry.volume, 0.5f);
        EXPECT_EQ(entry.pitch, 2.0f);
    }
}

TEST(RecordingAudioSystem, ALoopPlaysUntilStoppedAndChannelsAreTellApart) {
    MainThreadQueue queue;
    RecordingAudioSystem audio(queue);
    auto first = audio.CreateChannel();
    auto second = audio.CreateChannel();
    first->SetClip(OneSecondClip("music"));
    first->SetLoop(true);
    first->Play();
    // A hundred times the clip's length, so only the loop setting can keep it playing.
    queue.RunPending(0.0, 100.0);
    EXPECT_TRUE(first->IsPlaying());
    first->Stop();
    EXPECT_FALSE(first->IsPlaying());
    // A play without a clip makes no sound but is still recorded, with an empty clip name, as the
    // third entry below shows.
    second->Play();
    EXPECT_FALSE(second->IsPlaying()) << "no clip, no sound";

    const auto& entries = audio.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].action, Action::Stop);
    EXPECT_TRUE(entries[0].loop);
    // Channels are numbered from 0 in the order they are created.
    EXPECT_EQ(entries[2].channel, 1);
    EXPECT_EQ(entries[2].clip, "");
}

TEST(RecordingAudioSystem, OutOfRangeVolumeAndPitchAreClampedWithAWarning) {
    struct Case {
        float volume;
        float pitch;
        float keptVolume;
        float keptPitch;
    };
    test::LogCapture log;
    MainThreadQueue queue;
    RecordingAudioSystem audio(queue);
    auto channel = audio.CreateChannel();
    // The first row is too high in volume and too low in pitch, the second the other way round, so
    // all four limits are reached. The third row is in range and must come back unchanged.
    for (const Case& c : std::initializer_list<Case>{{1.5f, 0.0f, 1.0f, 0.01f}, {-1.0f, 9.0f, 0.0f, 4.0f},
                                                     {0.3f, 1.2f, 0.3f, 1.2f}}) {
        channel->SetVolume(c.volume);
        channel->SetPitch(c.pitch);
        EXPECT_EQ(channel->Volume(), c.keptVolume) << c.volume;
        EXPECT_EQ(channel->Pitch(), c.keptPitch) << c.pitch;
    }
    // Two warnings from each of the first two rows and none from the third.
    EXPECT_EQ(log.Count("out of range"), 4);
}

}  // namespace
}  // namespace engine
