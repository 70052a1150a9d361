// simulate run as a designer runs it, through the real program: its seeds are the ones asked
// for, so that a table printed with --seed K can be played again run by run.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, read);
    pclose(pipe);
    return text;
}

TEST(SimulateCommand, PlaysTheSeedsItIsGivenOneAfterAnother) {
    const std::string text =
        Output(std::string(PIZZERIA_PROGRAM) + " simulate --level 1 --seconds 30 --runs 2 --seed 11 --jobs 1 2>/dev/null");
    EXPECT_NE(text.find("seeds 11 to 12"), std::string::npos) << text;
    EXPECT_NE(text.find("  seed 11: "), std::string::npos) << text;
    EXPECT_NE(text.find("  seed 12: "), std::string::npos) << text;
    EXPECT_EQ(text.find("  seed 1: "), std::string::npos) << text;
    EXPECT_NE(text.find("deliveries paid"), std::string::npos) << text;
    EXPECT_NE(text.find("interstitials"), std::string::npos) << text;
}

}  // namespace
