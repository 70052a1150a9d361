#include "game/services/SoundClips.h"

#include <chrono>
#include <future>
#include <map>
#include <mutex>

#include "engine/platform/MusicSynth.h"
#include "engine/platform/SoundSynth.h"

namespace {

using Clip = std::shared_ptr<const engine::AudioClip>;

Clip MakeMusic() { return std::make_shared<const engine::AudioClip>(engine::MusicSynth::Loop()); }

// The music takes far longer to make than the effects (a sizeable part of a launch), so it
// is made apart: on first request, or from the start on a thread of PrepareSoundClips.
std::once_flag musicBegun;
std::shared_future<Clip> music;

void MakeMusicHere() {
    std::promise<Clip> made;
    made.set_value(MakeMusic());
    music = made.get_future().share();
}

}  // namespace

void PrepareSoundClips() {
#ifndef __EMSCRIPTEN__  // the browser build has no threads: there the first request makes it
    std::call_once(musicBegun, [] { music = std::async(std::launch::async, MakeMusic).share(); });
#endif
}

std::shared_ptr<const engine::AudioClip> FindSoundClipIfReady(const std::string& name, bool& pending) {
    pending = false;
    if (name != "Music") return FindSoundClip(name);
    // Not begun on a thread: made here and now, as FindSoundClip does, so that a headless
    // run hears its music from the same frame every time.
    std::call_once(musicBegun, MakeMusicHere);
    pending = music.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    return pending ? nullptr : music.get();
}

std::shared_ptr<const engine::AudioClip> FindSoundClip(const std::string& name) {
    if (name == "Music") {
        std::call_once(musicBegun, MakeMusicHere);
        return music.get();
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
