#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// Process-wide text log. Each line goes to standard error (unless silenced), to an
/// optional file and to any listeners; the game's own texts are passed through verbatim.
/// The level, echo and file are set up before any other thread starts. A game logs on the
/// thread it plays on (worker threads of the platform hand their messages to the
/// main-thread queue first); several games may play at once on threads of their own, and
/// each thread has its own listeners.
class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    /// Lines below this level are dropped everywhere. Default: Info.
    static void SetMinimumLevel(LogLevel level);
    /// Stops or resumes echoing to standard error (tests keep their output readable).
    static void SetEchoToStandardError(bool echo);
    /// Appends every line to this file as well; an empty path closes it. Returns false
    /// (and logs why) when the file cannot be opened.
    static bool SetFile(const std::string& path);

    /// Adds a listener that sees every line of the calling thread that passes the level
    /// filter; returns an id
    /// for RemoveListener. Tests use it to assert on exact log texts.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    static const char* LevelName(LogLevel level);
};

}  // namespace engine
