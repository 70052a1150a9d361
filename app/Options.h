#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the command line asked for. Parsing never exits; errors come back as text so that
/// main decides how to report them.
struct Options {
    bool help = false;
    double seconds = 5.0;
    double frameDelta = 1.0 / 60.0;
    std::uint64_t seed = 1;
    std::string prefsPath;
    std::vector<std::string> errors;
};

Options ParseOptions(int argc, char** argv);
const char* UsageText();
