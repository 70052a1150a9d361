#pragma once
#include "app/Options.h"
#include "DesktopOptions.h"

namespace engine {
class ComponentRegistry;
}

/// Plays the game in a window: the home scene first, the mouse's left button as the
/// finger, sound on the default device (recorded when there is none). With --level N it
/// first chooses level N and taps to play as a player would, then runs the pointer
/// script; with --frames or --screenshot it steps at the fixed frame delta and stops
/// after that many frames of play. Closing the window ends the game; the preference
/// store keeps what the last frame wrote. When no window opens and none was required
/// (only the display's presence chose it), the game runs headless instead. Returns the
/// process exit status: 1 when the window, the game data or a scripted step fails.
int RunDesktopGame(const Options& options, const DesktopOptions& desktop, const engine::ComponentRegistry& registry);
