#include "engine/platform/SystemLinkOpener.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

// The browser has no processes to start; the web build will call window.open here.
SystemLinkOpener::SystemLinkOpener(std::string program) : program_(std::move(program)) {}

SystemLinkOpener::~SystemLinkOpener() = default;

void SystemLinkOpener::WaitForHandlers() {}

void SystemLinkOpener::Reap(bool) { children_.clear(); }

bool SystemLinkOpener::Launch(const std::string&) {
    Log::Warning("link: opening links with " + program_ + " is not available in the browser build yet");
    return false;
}

}  // namespace engine
