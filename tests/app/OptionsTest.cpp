/*
 * Feeds command lines to ParseOptions and checks the values it accepts and the complaints it
 * returns, then checks UnwritableOutputs, which tries the output paths ahead of a run. Parse
 * builds the argument array for these tests, and Errors joins the collected messages for failure
 * output. Parsing and the path check are separate steps: a path that cannot be written still
 * parses without error and is reported only by the second call. The path tests use real files in a
 * temporary folder, and one of them also checks what the call leaves on disk.
 */
#include "app/Options.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

// The pointers in argv lead into the strings of args, so args must not change once the loop has
// collected them. The program name goes in first, and the closing nullptr is not counted: two
// arguments give an argc of 3 and four pointers.
Options Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "pizzeria");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return ParseOptions(static_cast<int>(args.size()), argv.data());
}

std::string Errors(const Options& options) {
    std::string text;
    for (const std::string& error : options.errors) text += error + "\n";
    return text;
}

// Every number is taken whole or refused with the option's name: nan ran forever, 1e10
// runs wrapped to a negative count, 1e30 as a seed converted with undefined behaviour.
TEST(Options, NumbersAreParsedStrictlyAndRefusedWithTheOptionsName) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr: accepted
    };
    // 1e308 fits a double and fails on the range, while 1e999 does not fit and is refused as no
    // number at all. The leading space and 0x10 are forms that strtod would take.
    // 18446744073709551615 is the largest 64-bit seed, so it passes with one run but leaves no
    // next seed for a second.
    for (const Case& c : std::initializer_list<Case>{
             {{"--seconds", "2.5"}, nullptr},
             {{"--seconds", "0"}, nullptr},
             {{"--seconds", "10000000"}, nullptr},
             {{"--seconds", "nan"}, "--seconds: expected a number, not \"nan\""},
             {{"--seconds", "inf"}, "--seconds: expected a number, not \"inf\""},
             {{"--seconds", "1e308"}, "--seconds: expected a number from 0 to 1e+07, not 1e308"},
             {{"--seconds", "1e999"}, "--seconds: expected a number, not \"1e999\""},
             {{"--seconds", "-1"}, "--seconds: expected a number from 0 to 1e+07, not -1"},
             {{"--seconds", "5s"}, "--seconds: expected a number, not \"5s\""},
             {{"--seconds", " 5"}, "--seconds: expected a number, not \" 5\""},
             {{"--seconds", "0x10"}, "--seconds: expected a number, not \"0x10\""},
             {{"--seconds", ""}, "--seconds: expected a number, not \"\""},
             {{"--seconds"}, "--seconds needs a value"},
             {{"--frame-delta", "0.02"}, nullptr},
             {{"--frame-delta", "nan"}, "--frame-delta: expected a number, not \"nan\""},
             {{"--frame-delta", "0"}, "--frame-delta: expected a number from 0.0001 to 1, not 0"},
             {{"--frame-delta", "2"}, "--frame-delta: expected a number from 0.0001 to 1, not 2"},
             {{"--seed", "18446744073709551615"}, nullptr},
             {{"--seed", "1e30"}, "--seed: expected a whole number, not \"1e30\""},
             {{"--seed", "18446744073709551616"}, "--seed: expected a whole number from 0 to 18446744073709551615"},
             {{"--seed", "-1"}, "--seed: expected a whole number, not \"-1\""},
             {{"--seed", "2.5"}, "--seed: expected a whole number, not \"2.5\""},
             {{"--reload-every", "30"}, nullptr},
             {{"--reload-every", "nan"}, "--reload-every: expected a number, not \"nan\""},
             {{"--reload-every", "-5"}, "--reload-every: expected a number from 0 to 1e+07, not -5"},
             {{"--level", "3"}, "--level: the game has levels 1 and 2, not 3"},
             {{"--level", "1.0"}, "--level: the game has levels 1 and 2, not 1.0"},
             {{"simulate", "--level", "1", "--runs", "3"}, nullptr},
             {{"simulate", "--level", "1", "--runs", "1e10"}, "--runs: expected a whole number, not \"1e10\""},
             {{"simulate", "--level", "1", "--runs", "nan"}, "--runs: expected a whole number, not \"nan\""},
             {{"simulate", "--level", "1", "--runs", "0"}, "--runs: expected a whole number from 1 to 100000, not 0"},
             {{"simulate", "--level", "1", "--runs", "10000000000"}, "--runs: expected a whole number from 1 to 100000"},
             {{"simulate", "--level", "1", "--seconds", "inf"}, "--seconds: expected a number, not \"inf\""},
             {{"simulate", "--level", "1", "--runs", "1", "--seed", "18446744073709551615"}, nullptr},
             {{"simulate", "--level", "1", "--runs", "2", "--seed", "18446744073709551615"}, "--seed: runs take the seeds"},
         }) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        const Options options = Parse(c.args);
        if (!c.error) {
            EXPECT_TRUE(options.errors.empty()) << shown << ": " << Errors(options);
            continue;
        }
        // A refused value must bring exactly one complaint. ASSERT also protects the read of
        // errors[0] below, but it ends the test, so later rows are then not tried.
        ASSERT_EQ(options.errors.size(), 1u) << shown << ": " << Errors(options);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; a row may leave out the end of a message.
        EXPECT_EQ(options.errors[0].rfind(c.error, 0), 0u) << shown << ": " << options.errors[0];
    }
}

TEST(Options, AcceptedNumbersArriveExactly) {
    const Options options = Parse({"--seconds", "2.5", "--frame-delta", "0.02", "--seed", "18446744073709551615",
                                   "--reload-every", "30", "--level", "2"});
    EXPECT_DOUBLE_EQ(options.seconds, 2.5);
    EXPECT_DOUBLE_EQ(options.frameDelta, 0.02);
    // A seed that passed through a double would be rounded up to 2^64, which no longer fits, so
    // this value shows that the digits are read as an integer.
    EXPECT_EQ(options.seed, 18446744073709551615ull);
    EXPECT_DOUBLE_EQ(options.reloadSeconds, 30.0);
    EXPECT_EQ(options.level, 2);
    // The upper limit itself is still accepted.
    EXPECT_EQ(Parse({"simulate", "--level", "1", "--runs", "100000"}).runs, 100000);
}

// An output that cannot be written used to be found only after the whole run.
TEST(Options, OutputsThatCannotBeWrittenAreFoundBeforeTheRunAndNothingIsLeftBehind) {
    testing_support::TempFolder folder;
    const std::string existing = folder.Write("kept.json", "kept");
    struct Case {
        std::string path;
        const char* error;  // nullptr: writable
    };
    // The third path needs a folder that does not exist yet, the fourth treats a file as a folder,
    // and the last is expected to be refused as a folder itself.
    for (const Case& c : {Case{folder / "report.json", nullptr}, Case{existing, nullptr},
                          Case{folder / "new-folder/report.json", nullptr},
                          Case{existing + "/report.json", "Not a directory"}, Case{folder.File(""), "Is a directory"}}) {
        Options options = Parse({"--plot", c.path});
        ASSERT_TRUE(options.errors.empty()) << Errors(options);
        const std::vector<std::string> unwritable = UnwritableOutputs(options);
        if (!c.error) {
            EXPECT_TRUE(unwritable.empty()) << c.path;
        } else {
            ASSERT_EQ(unwritable.size(), 1u) << c.path;
            EXPECT_EQ(unwritable[0], "--plot: cannot write to " + c.path + ": " + c.error);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "report.json")) << "the test must not leave a file";
    EXPECT_TRUE(std::filesystem::is_directory(folder / "new-folder")) << "a missing folder is made, as for the store";
    EXPECT_FALSE(std::filesystem::exists(folder / "new-folder/report.json"));
    // Four bytes is the length of "kept"; a check that truncated the file on opening would leave
    // 0.
    EXPECT_EQ(std::filesystem::file_size(existing), 4u) << "an existing file stays as it was";
}

TEST(Options, EveryOutputIsCheckedEachUnderItsOwnName) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    testing_support::TempFolder folder;
    const std::string locked = folder / "locked";
    // Mode 0500, set next, lets the owner list and enter the folder but not create files in it,
    // which is what makes the two paths inside fail.
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    const Options options =
        Parse({"--report", locked + "/r.json", "--plot", folder / "p.svg", "--record", locked + "/i.json"});
    const std::vector<std::string> unwritable = UnwritableOutputs(options);
    ::chmod(locked.c_str(), 0700);
    // Whole vectors are compared, so the order counts too: --report before --record, with no entry
    // for --plot, whose folder is writable.
    EXPECT_EQ(unwritable, (std::vector<std::string>{"--report: cannot write to " + locked + "/r.json: Permission denied",
                                                    "--record: cannot write to " + locked + "/i.json: Permission denied"}));
}

}  // namespace
