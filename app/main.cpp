#include <cstdio>

#include "Demo.h"
#include "Options.h"

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (!options.errors.empty()) {
        for (const auto& error : options.errors) std::fprintf(stderr, "pizzeria: %s\n", error.c_str());
        std::fprintf(stderr, "%s", UsageText());
        return 2;
    }
    if (options.help) {
        std::printf("%s", UsageText());
        return 0;
    }
    return RunDemo(options);
}
