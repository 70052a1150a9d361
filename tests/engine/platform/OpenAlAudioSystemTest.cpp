#include "engine/platform/OpenAlAudioSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include <memory>
#include <string>

#include "engine/platform/PlatformServices.h"
#include "engine/platform/SoundSynth.h"
#include "tests/engine/platform/LogCapture.h"

namespace engine {
namespace {

// OpenAL Soft reads its driver list from the environment once per process, so each case
// runs in a fresh process of its own (a re-executed death-test child) and reports by its
// exit code.
class OpenAlAudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

int PlayRestartAndStop() {
    std::string why;
    auto audio = OpenAlAudioSystem::Open(why);
    if (!audio) return 10;
    auto channel = audio->CreateChannel();
    channel->SetClip(std::make_shared<const AudioClip>(SoundSynth::Chime()));
    channel->SetLoop(true);
    channel->Play();
    if (!channel->IsPlaying()) return 11;
    channel->Play();
    if (!channel->IsPlaying()) return 12;  // a restart keeps it playing
    channel->Stop();
    return channel->IsPlaying() ? 13 : 0;
}

int FallBackToRecording() {
    test::LogCapture log;
    MainThreadQueue queue;
    auto audio = MakeAudioSystem(AudioBackend::Device, queue);
    if (!audio || std::string(audio->Name()) != "recording") return 20;
    if (log.Lines().size() != 1) return 21;
    if (log.Lines()[0] != "info: audio: no sound device can be opened; sounds are recorded instead of played") return 22;
    audio->CreateChannel()->Play();
    return 0;
}

TEST_F(OpenAlAudioSystemTest, PlaysRestartsAndStopsOnARealOpenAlDevice) {
    // OpenAL Soft's "null" driver: a complete device that mixes into nothing, so this runs
    // where there is no sound card.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            std::exit(PlayRestartAndStop());
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAlAudioSystemTest, WithoutASoundDeviceTheDeviceChoiceFallsBackToRecordingWithOneLogLine) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            std::exit(FallBackToRecording());
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
