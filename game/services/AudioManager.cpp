#include "game/services/AudioManager.h"

#include <algorithm>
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

void AudioManager::DescribeFields(engine::FieldTable<AudioManager>& fields) {
    fields.Add("sounds", &AudioManager::sounds)
        .Add("music", &AudioManager::music)
        .Add("MusicVolume", &AudioManager::MusicVolume)
        .Add("DuckedVolume", &AudioManager::DuckedVolume)
        .Add("DuckSeconds", &AudioManager::DuckSeconds);
}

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
    if (!music.empty()) {
        musicChannel_ = audio.CreateChannel();
        // A launch makes the music on a thread while the window opens; the home screen
        // shows without waiting for it, and the music starts on the frame it is ready.
        musicChannel_->SetClip(FindSoundClipIfReady(music, musicPending_));
        musicChannel_->SetLoop(true);
        musicVolume_ = MusicVolume;
        musicChannel_->SetVolume(musicVolume_);
    }
}

void AudioManager::Update() {
    if (!musicChannel_) return;
    if (musicPending_) {
        auto clip = FindSoundClipIfReady(music, musicPending_);
        if (musicPending_) return;
        musicChannel_->SetClip(std::move(clip));
    }
    const Screens* screens = Screens::Current();
    const bool wanted = screens && screens->SoundOn();
    if (wanted != musicChannel_->IsPlaying()) {
        if (wanted) musicChannel_->Play();
        else musicChannel_->Stop();
    }
    // Real time: the music ducks the same whatever the game's time scale.
    const auto delta = static_cast<float>(GetWorld().GetTime().unscaledDeltaTime);
    duckLeft_ = std::max(0.0f, duckLeft_ - delta);
    const float target = duckLeft_ > 0.0f ? DuckedVolume : MusicVolume;
    // Down quickly under an effect, back up gently after it.
    const float rate = target < musicVolume_ ? 4.0f : 0.8f;
    const float step = rate * delta;
    musicVolume_ = target < musicVolume_ ? std::max(target, musicVolume_ - step) : std::min(target, musicVolume_ + step);
    if (musicChannel_->Volume() != musicVolume_) musicChannel_->SetVolume(musicVolume_);
}

void AudioManager::OnDestroyed() {
    // Channels belong to the audio system, which outlives the game; let them go now.
    for (Sound& sound : sounds) sound.source.reset();
    musicChannel_.reset();
}

void AudioManager::Play(SoundName name) {
    const Screens* screens = Screens::Current();
    if (!screens || !screens->SoundOn()) return;
    for (Sound& sound : sounds) {
        if (sound.soundName != name) continue;
        if (sound.source) sound.source->Play();
        duckLeft_ = DuckSeconds;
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
