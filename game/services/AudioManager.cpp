#include "game/services/AudioManager.h"

#include "engine/platform/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/World.h"
#include "game/core/Services.h"
#include "game/services/SoundClips.h"
#include "game/ui/UIManager.h"

void Sound::AddToSource() {
    source->SetClip(FindSoundClip(clip));
    source->SetVolume(Volume);
    source->SetPitch(Pitch);
    source->SetLoop(Loop);
}

void AudioManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        GetWorld().DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    GetNode()->KeepAcrossLoads();
}

void AudioManager::OnFirstActive() {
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
    const UIManager* ui = UIManager::Instance.Get();
    if (!ui || !ui->Sound) return;
    for (Sound& sound : sounds) {
        if (sound.soundName != name) continue;
        if (sound.source) sound.source->Play();
        return;
    }
}

void AudioManager::Vibrate() {
    const UIManager* ui = UIManager::Instance.Get();
    if (!ui || !ui->Vibrate) return;
    Platform(GetWorld()).Haptic().LightImpact();
}

void AudioManager::PlayAndVibrate(SoundName name) {
    Play(name);
    Vibrate();
}
