#include "app/headless/InputRecording.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

using testing_support::TempFolder;

InputRecording Sample() {
    InputRecording recording;
    recording.seed = 42;
    recording.frameDelta = 1.0 / 30.0;
    recording.level = 2;
    recording.frames = 100;
    engine::PreferenceValue money;
    money.kind = engine::PreferenceValue::Kind::Int;
    money.intValue = -3;
    engine::PreferenceValue text;
    text.kind = engine::PreferenceValue::Kind::Text;
    text.text = "Enble \"quoted\"\n";
    recording.profile = {{"(1.00, 0.00, -2.50)", text}, {"TotalMoney", money}};
    recording.remoteConfigCache = "{\"IntCounter\": 60}";
    // Pixels that a decimal round trip with too few digits would move.
    recording.input = {{3, {{PointerSample::Kind::Press, {540.1234567f, 0.1f}}, {PointerSample::Kind::Release, {1e-7f, 1919.99f}}}},
                       {99, {{PointerSample::Kind::Move, {333.333333f, 777.777777f}}}}};
    return recording;
}

TEST(InputRecording, WritesAndReadsBackEveryBit) {
    TempFolder folder;
    const InputRecording written = Sample();
    std::string error;
    ASSERT_TRUE(written.Write(folder / "run.json", error)) << error;
    InputRecording read;
    ASSERT_TRUE(InputRecording::Read(folder / "run.json", read, error)) << error;
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.frameDelta, written.frameDelta);
    EXPECT_EQ(read.level, written.level);
    EXPECT_EQ(read.frames, written.frames);
    EXPECT_EQ(read.profile, written.profile);
    EXPECT_EQ(read.remoteConfigCache, written.remoteConfigCache);
    ASSERT_EQ(read.input.size(), written.input.size());
    for (std::size_t i = 0; i < read.input.size(); ++i) {
        EXPECT_EQ(read.input[i].frame, written.input[i].frame);
        EXPECT_EQ(read.input[i].samples, written.input[i].samples);
    }
}

TEST(InputRecording, RefusesWhatIsNotARecordingOfThisFormatWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{nope", "is not JSON"},
        {"another program's JSON", R"({"seed": 1})", "is not a recording"},
        {"another version", R"({"pizzeria_recording": 99})", "format 99"},
        {"missing field", R"({"pizzeria_recording": 1, "seed": 1})", "frame_delta"},
        {"frames out of order",
         R"({"pizzeria_recording":1,"seed":1,"frame_delta":0.1,"level":1,"frames":9,"profile":{},"remote_config_cache":"",
             "input":[{"frame":5,"samples":[]},{"frame":5,"samples":[]}]})",
         "out of order"},
        {"input past the end",
         R"({"pizzeria_recording":1,"seed":1,"frame_delta":0.1,"level":1,"frames":9,"profile":{},"remote_config_cache":"",
             "input":[{"frame":10,"samples":[]}]})",
         "past the end"},
        {"unknown finger",
         R"({"pizzeria_recording":1,"seed":1,"frame_delta":0.1,"level":1,"frames":9,"profile":{},"remote_config_cache":"",
             "input":[{"frame":1,"samples":[["pinch",1,2]]}]})",
         "not [kind, x, y]"},
        {"no frame delta",
         R"({"pizzeria_recording":1,"seed":1,"frame_delta":0,"level":1,"frames":9,"profile":{},"remote_config_cache":"",
             "input":[]})",
         "frame delta"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        folder.Write("bad.json", c.text);
        InputRecording out = Sample();
        std::string error;
        EXPECT_FALSE(InputRecording::Read(folder / "bad.json", out, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out.seed, 42u) << c.name << ": a refused file must leave the recording as it was";
    }
    InputRecording out;
    std::string error;
    EXPECT_FALSE(InputRecording::Read(folder / "missing.json", out, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
