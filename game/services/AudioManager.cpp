#include "game/services/AudioManager.h"

#include <utility>

#include "engine/platform/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/World.h"
#include "game/core/Screens.h"
#include "game/core/Services.h"
#include "game/services/SoundClips.h"

void Sound::AddToSource() {
    source->SetClip(FindSoundClip(clip));
    source->SetVolume(Volume);
    source->SetPitch(Pitch);
    source->SetLoop(Loop);
}

void Sound::DescribeRecord(engine::RecordTable<Sound>& members) {
    members.Add("soundName", &Sound::soundName)
        .Add("clip", &Sound::clip)
        .Add("Volume", &Sound::Volume)
        .Range(0, 1)
        .Add("Pitch", &Sound::Pitch)
        .Range(0.1, 10)
        .Add("Loop", &Sound::Loop);
}

void AudioManager::DescribeFields(engine::FieldTable<AudioManager>& fields) { fields.Add("sounds", &AudioManager::sounds); }

void AudioManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        GetWorld().DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    // The whole tree it sits in goes along (a screen manager lives inside its canvas).
    GetNode()->Root()->KeepAcrossLoads();
}

void AudioManager::OnFirstActive() {
    if (sounds.empty()) {
        // The game's own three sounds, when the scene gives no table of its own.
        for (auto [name, clip] : {std::pair{SoundName::PUT, "Thump"}, std::pair{SoundName::EARNING, "Chime"},
                                  std::pair{SoundName::REWARD, "Arpeggio"}}) {
            Sound sound;
            sound.soundName = name;
            sound.clip = clip;
            sounds.push_back(std::move(sound));
        }
    }
    engine::AudioSystem& audio = Platform(GetWorld()).Audio();
    for (Sound& sound : sounds) {
        sound.source = audio.CreateChannel();
        sound.AddToSource();
    }
}

void AudioManager::OnDestroyed() {
    // Channels belong to the audio system, which outlives the game; let them go now.
    for (Sound& sound : sounds) sound.source.reset();
}

void AudioManager::Play(SoundName name) {
    const Screens* screens = Screens::Current();
    if (!screens || !screens->SoundOn()) return;
    for (Sound& sound : sounds) {
        if (sound.soundName != name) continue;
        if (sound.source) sound.source->Play();
        return;
    }
}

void AudioManager::Vibrate() {
    const Screens* screens = Screens::Current();
    if (!screens || !screens->VibrationOn()) return;
    Platform(GetWorld()).Haptic().LightImpact();
}

void AudioManager::PlayAndVibrate(SoundName name) {
    Play(name);
    Vibrate();
}
