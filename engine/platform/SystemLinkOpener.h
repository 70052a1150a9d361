#pragma once
#include <string>
#include <vector>

#include "engine/platform/LinkOpener.h"

namespace engine {

/// The desktop's link handler: starts `program` (xdg-open) with the link as its one
/// argument, through posix_spawnp with an argument vector, never through a shell. The
/// started handlers are reaped as later links are opened and when this is destroyed.
///
/// The browser build has no processes; there the link opens in a new tab through
/// window.open (noopener), and `program` is not used.
class SystemLinkOpener final : public LinkOpener {
public:
    explicit SystemLinkOpener(std::string program = "xdg-open");
    ~SystemLinkOpener() override;
    SystemLinkOpener(const SystemLinkOpener&) = delete;
    SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

    /// Waits for the handlers started so far to finish (tests; the game never waits).
    void WaitForHandlers();

protected:
    bool Launch(const std::string& url) override;

private:
    void Reap(bool wait);

    std::string program_;
    std::vector<int> children_;
};

}  // namespace engine
