#pragma once
#include <string>
#include <vector>

#include "engine/platform/LinkOpener.h"

namespace engine {

/// A link handler for headless runs and tests: keeps the links it was asked to open.
class RecordingLinkOpener final : public LinkOpener {
public:
    /// The accepted links, oldest first; refused ones never get here.
    const std::vector<std::string>& Opened() const { return opened_; }

protected:
    bool Launch(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
