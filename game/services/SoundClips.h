#pragma once
#include <memory>
#include <string>

#include "engine/platform/AudioClip.h"

/// The game's clips by the names the sound table uses ("Thump", "Chime", "Arpeggio", and
/// "Music" for the background loop), synthesised once on first use and shared. nullptr
/// for an unknown name.
std::shared_ptr<const engine::AudioClip> FindSoundClip(const std::string& name);

/// Starts making the clips that take long (the music) on a thread of their own, for a
/// program with other start-up work to do meanwhile (opening a window and its renderer);
/// FindSoundClip then waits only for what is left. Nothing in the browser build.
void PrepareSoundClips();
