/*
 * Checks which paths the text reader accepts and what it says about the others. The first test
 * sets a limit of 64 bytes and feeds it files, a pipe, a device, a folder and a missing name; the
 * second uses the default limit. Written files live in a temporary folder, and a refusal must give
 * a reason.
 */
#include "engine/data/JsonText.h"

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

// A data file that is no file, or an endless one, must be refused at once with a reason:
// /dev/zero used to be read until memory ran out, a FIFO without a writer hung the reader.
TEST(JsonText, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse) {
    testing_support::TempFolder folder;
    const std::string fifo = folder.File("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* why;  // nullptr: read whole
    };
    // The limit is inclusive: 64 bytes are read, 65 are refused. An empty file is a valid read,
    // and File("") stands for the folder itself.
    for (const Case& c : {Case{folder.Write("limit.json", std::string(64, 'x')), nullptr},
                          Case{folder.Write("empty.json", ""), nullptr},
                          Case{folder.Write("over.json", std::string(65, 'x')), "the file is larger than 64 bytes"},
                          Case{fifo, "is not a regular file"},
                          Case{"/dev/zero", "is not a regular file"},
                          Case{folder.File(""), "is a folder, not a file"},
                          Case{folder.File("missing.json"), "cannot open the file: No such file or directory"}}) {
        // The starting text shows whether a call touched it: a refused read must keep it, and the
        // empty file must clear it to size 0.
        std::string text = "before";
        std::string why;
        const bool read = engine::ReadTextFile(c.path, text, why, 64);
        if (!c.why) {
            EXPECT_TRUE(read) << c.path << ": " << why;
            EXPECT_EQ(text.size(), c.path.find("limit") != std::string::npos ? 64u : 0u) << c.path;
        } else {
            EXPECT_FALSE(read) << c.path;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
            EXPECT_EQ(text, "before") << "a refused file leaves the text alone: " << c.path;
        }
    }
}

TEST(JsonText, TheDefaultLimitLeavesRoomForAnyLevelButNotForARunawayFile) {
    testing_support::TempFolder folder;
    std::string text;
    std::string why;
    EXPECT_TRUE(engine::ReadTextFile(folder.Write("big.json", std::string(1024 * 1024, ' ')), text, why)) << why;
    // One byte over the limit is enough to be refused.
    EXPECT_FALSE(engine::ReadTextFile(folder.Write("huge.json", std::string(engine::MaxTextFileBytes + 1, ' ')), text, why));
    EXPECT_NE(why.find("larger than"), std::string::npos) << why;
}

}  // namespace
