#include "game/services/SoundClips.h"

#include <map>

#include "engine/platform/MusicSynth.h"
#include "engine/platform/SoundSynth.h"

std::shared_ptr<const engine::AudioClip> FindSoundClip(const std::string& name) {
    if (name == "Music") {
        // Made apart, on first request: it takes far longer than the effects.
        static const auto music = std::make_shared<const engine::AudioClip>(engine::MusicSynth::Loop());
        return music;
    }
    static const std::map<std::string, std::shared_ptr<const engine::AudioClip>> clips = [] {
        std::map<std::string, std::shared_ptr<const engine::AudioClip>> made;
        made["Thump"] = std::make_shared<const engine::AudioClip>(engine::SoundSynth::Thump());
        made["Chime"] = std::make_shared<const engine::AudioClip>(engine::SoundSynth::Chime());
        made["Arpeggio"] = std::make_shared<const engine::AudioClip>(engine::SoundSynth::Arpeggio());
        return made;
    }();
    auto found = clips.find(name);
    return found == clips.end() ? nullptr : found->second;
}
