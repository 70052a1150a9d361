/*
 * Opens links by starting a separate program and keeps the process ids of those not yet collected.
 * Launch first clears out handlers that have ended, so they do not pile up as zombies.
 */
#include "engine/platform/SystemLinkOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

SystemLinkOpener::SystemLinkOpener(std::string program) : program_(std::move(program)) {}

// Does not wait, so a handler still running outlives this object.
SystemLinkOpener::~SystemLinkOpener() { Reap(false); }

void SystemLinkOpener::WaitForHandlers() { Reap(true); }

void SystemLinkOpener::Reap(bool wait) {
    std::erase_if(children_, [wait](int child) {
        int status = 0;
        const pid_t done = waitpid(child, &status, wait ? 0 : WNOHANG);
        // With WNOHANG, waitpid returns 0 for a child still running, which keeps it listed; an
        // error drops it.
        return done == child || done < 0;
    });
}

bool SystemLinkOpener::Launch(const std::string& url) {
    Reap(false);
    // The handler must not read the game's input; it inherits stdout and stderr for its messages.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // posix_spawnp returns its error number rather than setting errno. Success means only that
        // the process was started, not that the link opened.
        Log::Warning("link: cannot start " + program_ + ": " + std::strerror(error));
        return false;
    }
    children_.push_back(child);
    return true;
}

}  // namespace engine
