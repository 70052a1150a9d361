#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "InputRecording.h"
#include "RunReport.h"

namespace engine {
class ComponentRegistry;
}

/// How one headless run goes. The command line (RunHeadlessCommand), `simulate` and the
/// tests fill it in.
struct HeadlessSettings {
    /// The folder holding build_list.json.
    std::string assetsFolder;
    /// The preference store file; empty keeps the profile in memory for this run.
    std::string prefsPath;
    std::uint64_t seed = 1;
    double frameDelta = 1.0 / 60.0;
    /// Game time to run, seconds (a replay runs its recorded frames instead).
    double seconds = 5.0;
    /// The level to choose and start through the screens (0: stay on the home scene).
    int level = 0;
    /// Once the level plays, the autoplay plays it.
    bool autoplay = false;
    /// Every this many seconds of game time the player goes back to the home scene and
    /// starts the level again (with the screens' buttons); 0 never.
    double reloadSeconds = 0.0;
    /// Frames paced in wall time at the frame delta.
    bool realtime = false;
    /// A line for each step of the start, on standard output.
    bool story = false;
    /// The progress bar on standard error (when it is a terminal).
    bool progress = false;
    /// A scene file played in place of the chosen level's own (a designer's tuned copy);
    /// empty plays the level as the build list has it.
    std::string levelScene;
    /// The run ends early, after the frame in which the spot of this node name gives its
    /// item (the price tuner needs no more of it); empty runs the whole time.
    std::string stopAfterSpot;
    /// Written into the store before the game starts (a level designer's starting point).
    std::vector<std::pair<std::string, engine::PreferenceValue>> startProfile;
    /// Played back instead of playing: its seed, frame delta, starting profile and input
    /// replace the settings above (the assets stay).
    const InputRecording* replay = nullptr;
    /// Filled with everything needed to replay this run.
    InputRecording* record = nullptr;
};

/// What a run ended with.
struct HeadlessResult {
    /// False when the game could not start or the level could not be started.
    bool ok = false;
    std::string failure;
    /// False when the run's last progress could not be saved to its store (a full disk,
    /// say; logged): it is lost when the run ends.
    bool progressSaved = true;
    RunReport report;
    /// Where the run ended (StateDigest): the same for a seed on every build.
    std::uint64_t stateDigest = 0;
};

/// Runs the game without a window through the same scenes, components and services as
/// the window (recorded sound and haptics, the local ad network completing shown ads by
/// itself), frame after frame at the fixed delta, as fast as the machine allows.
HeadlessResult PlayHeadless(const HeadlessSettings& settings, const engine::ComponentRegistry& registry);
