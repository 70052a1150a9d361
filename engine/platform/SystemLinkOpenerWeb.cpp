// The browser's link handler: a new tab or the store application, through window.open.
// The link has passed LinkOpener's checks (http or https, printable ASCII); noopener
// keeps the opened page from reaching back into the game's.
#include <emscripten/emscripten.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/SystemLinkOpener.h"

namespace engine {
namespace {

// clang-format off
EM_JS(int, OpenInBrowser, (const char* url), {
    var link = UTF8ToString(url);
    if (link.indexOf("http://") !== 0 && link.indexOf("https://") !== 0) return 0;
    try {
        window.open(link, "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

SystemLinkOpener::SystemLinkOpener(std::string program) : program_(std::move(program)) {}

SystemLinkOpener::~SystemLinkOpener() = default;

void SystemLinkOpener::WaitForHandlers() {}

void SystemLinkOpener::Reap(bool) { children_.clear(); }

bool SystemLinkOpener::Launch(const std::string& url) {
    if (OpenInBrowser(url.c_str()) == 1) return true;
    Log::Warning("link: the browser would not open " + url);
    return false;
}

}  // namespace engine
