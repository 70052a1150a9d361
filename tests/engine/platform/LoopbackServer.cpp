/*
 * Starts the server script as a child process, learns its port from the first line it prints, and
 * ends it again. Two pipes join the processes: one becomes the child's standard input and serves
 * as its lifeline, the other carries the port back and is closed after that. Failures do not
 * throw; they leave the port at 0 and a reason in the problem text.
 */
#include "tests/engine/platform/LoopbackServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// POSIX leaves this declaration to the program; it is passed on so that the child gets the same
// environment.
extern char** environ;

namespace engine::test {

LoopbackServer::LoopbackServer() {
    int toServer[2];
    int fromServer[2];
    // Close-on-exec keeps the pipes' original descriptors out of the child. Had it inherited the
    // write end of its own input, that input would never reach its end. The copies made by dup2 as
    // 0 and 1 do not carry the flag and stay open.
    if (pipe2(toServer, O_CLOEXEC) != 0 || pipe2(fromServer, O_CLOEXEC) != 0) {
        problem_ = "no pipes";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
    std::string python = PIZZERIA_PYTHON3;
    std::string script = PIZZERIA_SERVER_SCRIPT;
    char* argv[] = {python.data(), script.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, python.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here so that a read reports end of file if the child dies,
    // instead of waiting for a writer that is this process itself.
    close(toServer[0]);
    close(fromServer[1]);
    input_ = toServer[1];
    if (error != 0) {
        close(fromServer[0]);
        problem_ = "cannot start " + python;
        return;
    }
    pid_ = pid;

    // The first line is the port; a server that does not say it within 10 s is broken.
    std::string line;
    pollfd wait{fromServer[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // Waits in slices of 100 ms so that the deadline is checked even when the child prints
        // nothing.
        if (poll(&wait, 1, 100) <= 0) continue;
        char buffer[64];
        const ssize_t got = read(fromServer[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(fromServer[0]);
    // atoi stops at the newline, so \"8123\\n\" gives 8123, and text without a leading number
    // gives 0, which counts as failure.
    port_ = std::atoi(line.c_str());
    if (port_ == 0) problem_ = "the server named no port (got \"" + line + "\")";
}

LoopbackServer::~LoopbackServer() {
    // Must come before the wait below: the closed input is what tells the server to end.
    if (input_ >= 0) close(input_);
    if (pid_ <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // After 3 s the child is killed, and the blocking wait then collects it so that no
            // zombie process stays behind.
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace engine::test
