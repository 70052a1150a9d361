/*
 * Sends each line that passes the level filter to standard error, then to the file if one is open,
 * then to the calling thread's listeners. The level, echo flag and file sit in one process-wide
 * state without a lock, while the listeners are kept per thread.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    LogLevel minimum = LogLevel::Info;
    bool echo = true;
    std::FILE* file = nullptr;
    ~LogState() {
        if (file) std::fclose(file);
    }
};

LogState& State() {
    // Built on first use, so logging works even from another file's static initializer; its
    // destructor closes the file at exit.
    static LogState state;
    return state;
}

// Listeners hear their own thread only: a game playing on a worker thread counts its own
// warnings, not those of the game beside it.
struct Listeners {
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> entries;
};

Listeners& ThreadListeners() {
    static thread_local Listeners listeners;
    return listeners;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (level < state.minimum) return;
    const int length = static_cast<int>(text.size());
    // A string_view need not end in a null, so the length is passed with the text.
    if (state.echo) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), length, text.data());
    if (state.file) {
        std::fprintf(state.file, "[%s] %.*s\n", LevelName(level), length, text.data());
        // Flushed per line, so that lines already written survive a crash of the program.
        std::fflush(state.file);
    }
    // A listener may remove itself while being called; iterate over a copy.
    auto listeners = ThreadListeners().entries;
    // As the copy is taken before the first call, a listener removed by an earlier one still hears
    // this line.
    for (auto& entry : listeners) entry.second(level, text);
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }

void Log::SetEchoToStandardError(bool echo) { State().echo = echo; }

bool Log::SetFile(const std::string& path) {
    LogState& state = State();
    if (state.file) {
        std::fclose(state.file);
        // Cleared before the open is tried, since Error() below goes through Write, which must not
        // use the closed file.
        state.file = nullptr;
    }
    if (path.empty()) return true;
    state.file = std::fopen(path.c_str(), "a");
    if (!state.file) {
        Error("log: cannot open " + path + " for appending");
        return false;
    }
    return true;
}

int Log::AddListener(Listener listener) {
    Listeners& listeners = ThreadListeners();
    // Ids are counted per thread, so the same number can name different listeners on two threads.
    // RemoveListener must run on the thread that added the listener; an unknown id does nothing.
    const int id = listeners.nextId++;
    listeners.entries.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& listeners = ThreadListeners().entries;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->first == id) {
            listeners.erase(it);
            return;
        }
    }
}

}  // namespace engine
