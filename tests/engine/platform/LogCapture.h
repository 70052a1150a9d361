#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::test {

// Collects the log lines written while it lives, and keeps them off standard error.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetEchoToStandardError(false);
        id_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
            lines_.push_back(std::string(engine::Log::LevelName(level)) + ": " + std::string(text));
        });
    }
    ~LogCapture() {
        engine::Log::RemoveListener(id_);
        engine::Log::SetEchoToStandardError(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    // How many lines contain `part`.
    int Count(std::string_view part) const {
        int count = 0;
        for (const auto& line : lines_) count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    int id_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace engine::test
