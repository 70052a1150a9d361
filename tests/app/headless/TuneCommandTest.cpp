/*
 * Runs the tune command inside the test process and checks its status, its printed text and the
 * scene it writes. One test tunes a small level and then plays the written scene again through
 * PlayHeadlessRuns, so the new prices are judged by a separate run and not by the command's own
 * report. The other passes command lines and target files that must be refused with status 2. Both
 * go through Tune, which builds the arguments and captures both output streams.
 */
#include "app/headless/TuneCommand.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/headless/HeadlessRuns.h"
#include "app/play/AssetFolder.h"
#include "engine/data/CheckScene.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::TempFolder;

// A small level: two machines, a table for one and one for four from the start, two
// tables for one and the player's office for sale.
const std::string SmallLevel = std::string(PIZZERIA_SOURCE_DIR) + "/tests/app/headless/data/tune-level.json";

// Returns -1 when RunTuneCommand gives back no status, so that case can pass for neither success
// (0) nor refusal (2).
int Tune(std::vector<std::string> args, std::string* printed = nullptr) {
    args.insert(args.begin(), {"pizzeria", "tune"});
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not grow or change after this loop.
    for (std::string& arg : args) argv.push_back(arg.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunTuneCommand(static_cast<int>(argv.size()), argv.data()).value_or(-1);
    // Both captures have to end on every call: googletest allows one capture of a stream at a
    // time, and Tune is called repeatedly in a loop below.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    if (printed) *printed = out + err;
    return status;
}

double UnlockTime(const HeadlessResult& result, const std::string& spot) {
    for (const auto& unlock : result.report.totals.unlocks) {
        if (unlock.spot == spot) return unlock.gameSeconds;
    }
    // Game time cannot be negative, so -1 marks a spot that the run never unlocked.
    return -1.0;
}

TEST(TuneCommand, FitsPricesToTheTargetsAndSaysWhichCannotBeMet) {
    TempFolder folder;
    // With runs of 120 s, the target of 50 s lies inside the run and the one of 400 s beyond it,
    // so one call covers both outcomes.
    const std::string targets =
        folder.Write("targets.json", R"({"Spot Table1": 50, "Spot PlayerOffice": 400})");
    const std::string tuned = folder / "tuned.json";
    std::string printed;
    ASSERT_EQ(Tune({"--level", "1", "--targets", targets, "--out", tuned, "--runs", "1", "--seconds", "120", "--scene",
                    SmallLevel, "--plot", folder / "tune.svg"},
                   &printed),
              0)
        << printed;
    EXPECT_NE(printed.find("Spot PlayerOffice: the target of 400 s cannot be met: the target lies outside the run (0 to 120 s)"),
              std::string::npos)
        << printed;

    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    std::ostringstream check;
    // The tuned file must also hold up as a scene by itself, checked against the game's registered
    // components; the findings go to the stream shown on failure.
    EXPECT_EQ(engine::CheckSceneFiles({tuned}, registry, check, FindAssetFolder("")), 0) << check.str();

    // The written prices, played again apart from the tuner.
    HeadlessSettings settings;
    settings.assetsFolder = FindAssetFolder("");
    // Level, length and number of runs repeat the command line above, and neither names a seed; a
    // different setup would shift the unlock times.
    settings.level = 1;
    settings.autoplay = true;
    settings.seconds = 120.0;
    settings.levelScene = tuned;
    const std::vector<HeadlessResult> runs = PlayHeadlessRuns(SeededRuns(settings, 1), registry, 1);
    ASSERT_TRUE(runs[0].ok) << runs[0].failure;
    // Anything from 45 to 55 s counts as meeting the target.
    EXPECT_NEAR(UnlockTime(runs[0], "Spot Table1"), 50.0, 5.0);
    EXPECT_EQ(UnlockTime(runs[0], "Spot PlayerOffice"), -1.0) << "its price of 5000 was to stay";
    // The row shows the target of 400 followed by the same price twice: a spot whose target cannot
    // be met keeps its price.
    EXPECT_NE(printed.find("Spot PlayerOffice        400    5000    5000"), std::string::npos) << printed;
}

TEST(TuneCommand, RefusesBadCommandLinesAndTargetsBeforeAnyRun) {
    TempFolder folder;
    const std::string out = folder / "tuned.json";
    const std::string good = folder.Write("good.json", R"({"Spot Table1": 50})");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case spoils one thing in an otherwise complete command line, so the message can be tied
    // to that fault. The target files are written while the list is built, before the first call.
    for (const Case& bad : std::initializer_list<Case>{
             {{"--level", "1", "--targets", good}, "tune needs --out"},
             {{"--level", "3", "--targets", good, "--out", out}, "--level: the game has levels 1 and 2"},
             {{"--level", "1", "--targets", good, "--out", out, "--runs", "1e10"}, "--runs: a whole number"},
             {{"--level", "1", "--targets", good, "--out", out, "--seconds", "nan"}, "--seconds: game seconds"},
             {{"--level", "1", "--targets", good, "--out", out, "--seed", "-1"}, "--seed: a whole number"},
             {{"--level", "1", "--targets", folder.Write("list.json", "[1, 2]"), "--out", out}, "expected a JSON object"},
             {{"--level", "1", "--targets", folder.Write("neg.json", R"({"Spot Table1": -5})"), "--out", out},
              "\"Spot Table1\": the target must be game seconds above 0"},
             {{"--level", "1", "--targets", folder.Write("none.json", R"({"Spot Nowhere": 60})"), "--out", out},
              "no node \"Spot Nowhere\""},
             {{"--level", "1", "--targets", folder.Write("floor.json", R"({"Restaurant": 60})"), "--out", out},
              "\"Restaurant\" is not a purchasable spot"},
             {{"--level", "1", "--targets", good, "--out", folder / "no-such-folder/tuned.json"}, "--out: cannot write"},
         }) {
        std::string printed;
        EXPECT_EQ(Tune(bad.args, &printed), 2) << bad.message;
        EXPECT_NE(printed.find(bad.message), std::string::npos) << printed;
    }
}

}  // namespace
