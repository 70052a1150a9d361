#pragma once
#include <memory>
#include <string>

#include "engine/platform/AudioClip.h"

/// The game's clips by the names the sound table uses ("Thump", "Chime", "Arpeggio", and
/// "Music" for the background loop), synthesised once on first use and shared. nullptr
/// for an unknown name.
std::shared_ptr<const engine::AudioClip> FindSoundClip(const std::string& name);

/// Like FindSoundClip, but while the music is still being made on the thread of
/// PrepareSoundClips it returns nullptr at once, with `pending` set, for a caller that
/// asks again on a later frame instead of holding up the one it is in.
std::shared_ptr<const engine::AudioClip> FindSoundClipIfReady(const std::string& name, bool& pending);

/// Starts making the clips that take long (the music) on a thread of their own, for a
/// program with other start-up work to do meanwhile (opening a window and its renderer);
/// FindSoundClip then waits only for what is left. Nothing in the browser build.
void PrepareSoundClips();
