/*
 * Writes input recordings to JSON files and reads them back, checking that a good one returns
 * unchanged and that a bad one is refused with a reason. One sample recording serves both sides:
 * it is the content of the round trip, and in the refusal tests it fills the output beforehand.
 * The refusal tests start from small documents, each broken in one way, and look for a part of the
 * error text rather than the whole of it.
 */
#include "app/headless/InputRecording.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::json;
using testing_support::TempFolder;

// The values are picked to be hard to carry through text: a fraction without an exact binary form,
// a negative integer, and strings with quotes and a line break that JSON has to escape. The seed
// 42 also serves as a mark that a refused read left its target alone.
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

// Compares with EXPECT_EQ, floating point included, since a replay that starts from slightly
// different numbers could drift into another game. The sizes are asserted first because the loop
// indexes both lists.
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

// Goes from text that is no JSON at all to a document with a single wrong sample. Each case must
// fail for its own reason, so the fragment expected in the error is part of the case.
TEST(InputRecording, RefusesWhatIsNotARecordingOfThisFormatWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Two entries for frame 5 count as out of order, so frame numbers must strictly rise. Frames
    // of input are counted from 1: with 9 frames, 9 is the last one allowed and 10 is past the
    // end.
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
         "\"input[0].frame\" must be a whole number from 1 to 9, not 10"},
        {"unknown finger",
         R"({"pizzeria_recording":1,"seed":1,"frame_delta":0.1,"level":1,"frames":9,"profile":{},"remote_config_cache":"",
             "input":[{"frame":1,"samples":[["pinch",1,2]]}]})",
         "\"input[0].samples[0]\" is not [kind, x, y]"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        folder.Write("bad.json", c.text);
        // Filled beforehand so that a partial read would show: the seed in most of the bad files
        // is 1, and 42 must still be there after the refusal.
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
    // This path can be opened but never comes to an end, so it has to be turned down for its kind
    // and not by reading it through.
    EXPECT_FALSE(InputRecording::Read("/dev/zero", out, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// Every field is checked for its type and range, and the refusal names it: -1 frames
// wrapped to 2^64-1 and hung the replay, a profile integer of 10^12 wrapped, a frame delta
// of 1e308 gave a report without game time.
TEST(InputRecording, RefusesEveryFieldOutOfItsRangeByName) {
    // Builds a valid document and replaces one field, so that a refusal can only come from that
    // field. The names TotalMoney, x and samples lead to nested places; any other name is a key at
    // the top level.
    const auto recording = [](const std::string& field, const std::string& value) {
        Json document = Json::parse(
            R"({"pizzeria_recording":1,"seed":1,"frame_delta":0.1,"level":1,"frames":9,"profile":{"TotalMoney":5},
                "remote_config_cache":"","input":[{"frame":1,"samples":[["press",1,2]]}]})");
        // The value is parsed as JSON and not inserted as text, so a case can supply a wrong type
        // as easily as a wrong number: "9" in quotes becomes a string, null stays null.
        const Json parsed = Json::parse(value);
        if (field == "TotalMoney") document["profile"]["TotalMoney"] = parsed;
        else if (field == "x") document["input"][0]["samples"][0][1] = parsed;
        else if (field == "samples") document["input"][0]["samples"] = parsed;
        else document[field] = parsed;
        return document.dump();
    };
    struct Case {
        const char* field;
        const char* value;
        const char* reason;
    };
    // Large numbers come both as integers and in exponent form because JSON parses them into
    // different types: 1e12 becomes a floating-point number and is quoted back as 1000000000000.0.
    // The limits follow the field: 1e30 does not fit a 64-bit seed, 1000000000000 does not fit a
    // 32-bit profile integer, and 1e39 is beyond the largest float, about 3.4e38. For level, 2 is
    // the last valid value, so 3 tests the edge.
    for (const Case& c : std::initializer_list<Case>{
             {"frames", "-1", "\"frames\" must be a whole number from 0 to 100000000, not -1"},
             {"frames", "1e12", "\"frames\" must be a whole number from 0 to 100000000, not 1000000000000.0"},
             {"frames", "1000000000000", "\"frames\" must be a whole number from 0 to 100000000, not 1000000000000"},
             {"frames", "\"9\"", "\"frames\" must be a whole number"},
             {"level", "1e10", "\"level\" must be a whole number from 0 to 2, not 10000000000.0"},
             {"level", "3", "\"level\" must be a whole number from 0 to 2, not 3"},
             {"frame_delta", "1e308", "\"frame_delta\" must be a number from 0.0001 to 1, not 1e+308"},
             {"frame_delta", "0", "\"frame_delta\" must be a number from 0.0001 to 1, not 0"},
             {"frame_delta", "null", "\"frame_delta\" must be a number"},
             {"seed", "-1", "\"seed\" must be a whole number from 0 to 18446744073709551615, not -1"},
             {"seed", "1e30", "\"seed\" must be a whole number"},
             {"TotalMoney", "1000000000000", "\"profile\" key \"TotalMoney\" must be a whole number from -2147483648 to 2147483647"},
             {"TotalMoney", "2.5", "\"profile\" key \"TotalMoney\" must be a whole number"},
             {"TotalMoney", "null", "\"profile\" key \"TotalMoney\" must be a whole number"},
             {"profile", "[]", "\"profile\" must be an object"},
             {"remote_config_cache", "5", "\"remote_config_cache\" must be a text, not 5"},
             {"input", "{}", "\"input\" must be an array"},
             {"samples", "5", "\"input[0].samples\" must be an array"},
             {"x", "1e39", "\"input[0].samples[0][1]\" must be a number"},
             {"x", "\"left\"", "\"input[0].samples[0][1]\" must be a number"},
         }) {
        TempFolder folder;
        folder.Write("bad.json", recording(c.field, c.value));
        InputRecording out = Sample();
        std::string error;
        EXPECT_FALSE(InputRecording::Read(folder / "bad.json", out, error)) << c.field << " = " << c.value;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.field << " = " << c.value << ": " << error;
    }
    TempFolder folder;
    // The control case: 9 is what the document holds already, so this proves that the unbroken
    // document is accepted and the refusals above are not caused by the template.
    folder.Write("good.json", recording("frames", "9"));
    InputRecording out;
    std::string error;
    EXPECT_TRUE(InputRecording::Read(folder / "good.json", out, error)) << error;
}
}  // namespace
