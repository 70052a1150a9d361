#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// What the program is asked to do.
enum class Command {
    Play,        ///< the game, headless, from the home scene
    Simulate,    ///< seeded autoplays of one level, for balancing
    CheckScene,  ///< check scene, template and build-list files
};

/// What the command line asked for. Parsing never exits; errors come back as text so that
/// main decides how to report them.
struct Options {
    Command command = Command::Play;
    bool help = false;
    /// Game time to run, seconds.
    double seconds = 5.0;
    /// Fixed frame delta, seconds.
    double frameDelta = 1.0 / 60.0;
    std::uint64_t seed = 1;
    /// The preference store file as given (empty: the default place).
    std::string prefsPath;
    /// The asset folder as given (empty: found from the working directory or the source tree).
    std::string assetsFolder;
    /// The level to choose on the level selection and start (0: stay on the home scene).
    int level = 0;
    /// Play the level by itself (see app/autoplay), through the pointer only.
    bool autoplay = false;
    /// Pace the frames at the frame delta in wall time instead of as fast as possible.
    bool realtime = false;
    /// No progress bar, no story, no summary; warnings and errors still go to stderr.
    bool quiet = false;
    /// Also the engine's and services' chatter: scene-load progress, ad loads, remote data.
    bool verbose = false;
    /// Where the run's report (JSON), money plot (SVG) and input recording go; empty: none.
    std::string reportPath;
    std::string plotPath;
    std::string recordPath;
    /// Go home and start the level again every this many seconds of game time; 0 never.
    double reloadSeconds = 0.0;
    /// A recording to play back instead of playing.
    std::string replayPath;
    /// simulate: a scene file played in place of the level's own (a designer's tuned copy).
    std::string sceneFile;
    /// simulate: how many seeded runs, with seeds seed, seed + 1...
    int runs = 10;
    /// simulate: how many runs play at once; 0: $PIZZERIA_JOBS, else every core.
    int jobs = 0;
    /// check-scene: the files to check.
    std::vector<std::string> files;
    std::vector<std::string> errors;
};

Options ParseOptions(int argc, char** argv);
/// One message per output file (--report, --plot, --record) that cannot be written, found
/// before a run rather than after it. Makes missing folders on the way, as the store does,
/// and leaves no file behind that was not there.
std::vector<std::string> UnwritableOutputs(const Options& options);
const char* UsageText();
