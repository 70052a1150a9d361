/*
 * Checks how a JSON text becomes typed remote values, and how a bad value is told apart from a bad
 * document. Each test hands Parse a text, mostly with the shared defaults, whose types say what a
 * key must hold, and in two tests with ranges as well. A text that is no JSON object fails as a
 * whole through ok and error. A value that does not fit leaves ok true and is listed in skipped
 * with its key and a message. The last test sends values through Write and back through Parse.
 */
#include "engine/platform/RemoteConfigDocument.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The types matter more here than the values. 0 makes an integer and 1.0 a double, and the tests
// depend on that: 2.5 is refused for InterstitialCounter, while a plain 2 is accepted for Speed.
const RemoteValues kDefaults{{"AD_Banner", "0"}, {"InterstitialCounter", 0}, {"Speed", 1.0}, {"Enabled", false}};

TEST(RemoteConfigDocument, AcceptsAnObjectOfSingleValuesOfTheirDefaultsTypes) {
    const auto result = RemoteConfigDocument::Parse(
        R"({"AD_Banner": "unit", "InterstitialCounter": 60, "Speed": 2, "Enabled": true, "Extra": 1.5})", kDefaults);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.values.at("AD_Banner").StringValue(), "unit");
    EXPECT_EQ(result.values.at("InterstitialCounter").LongValue(), 60);
    EXPECT_DOUBLE_EQ(result.values.at("Speed").DoubleValue(), 2.0);
    EXPECT_TRUE(result.values.at("Enabled").BooleanValue());
    EXPECT_EQ(result.values.at("Extra").Source(), RemoteValue::ValueSource::Remote);
}

TEST(RemoteConfigDocument, RejectsOnlyADocumentThatIsNoJsonObject) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", "the document is not valid JSON"},
             {R"({"AD_Banner": "unit",)", "the document is not valid JSON"},
             {R"(["AD_Banner"])", "the document is array, not an object"},
             {"null", "the document is null, not an object"},
         }) {
        // The text that breaks off after a comma counts as invalid JSON, like the empty one. An
        // array and null are valid JSON of the wrong kind, so their message names the type that
        // was found.
        const auto result = RemoteConfigDocument::Parse(c.text, kDefaults);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

// Each hostile value costs only its own key: the good banner beside it always applies.
TEST(RemoteConfigDocument, SkipsEachBadValueByItselfAndKeepsTheOthers) {
    // Only InterstitialCounter has a range, so 0, -1 and 1001 have the right type and are refused
    // for their size alone.
    const RemoteRanges ranges{{"InterstitialCounter", {1.0, 1000.0}}};
    struct Case {
        const char* field;  // "key": value, placed beside a good "AD_Banner"
        const char* skipped;  // the message naming the key, or nothing when the field is ignored or kept
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"("AD_Banner2": 5)", nullptr},
             {R"("InterstitialCounter": "60")", "\"InterstitialCounter\" is string, expected integer"},
             {R"("InterstitialCounter": 2.5)", "\"InterstitialCounter\" is double, expected integer"},
             {R"("InterstitialCounter": null)", "\"InterstitialCounter\" is null, not a single value"},
             {R"("InterstitialCounter": [60])", "\"InterstitialCounter\" is array, not a single value"},
             {R"("InterstitialCounter": 18446744073709551615)",
              "\"InterstitialCounter\" is an out-of-range number, not a single value"},
             {R"("InterstitialCounter": 0)", "\"InterstitialCounter\" is 0, below the least accepted, 1"},
             {R"("InterstitialCounter": -1)", "\"InterstitialCounter\" is -1, below the least accepted, 1"},
             {R"("InterstitialCounter": 1001)", "\"InterstitialCounter\" is 1001, above the most accepted, 1000"},
             {R"("Enabled": 1)", "\"Enabled\" is integer, expected boolean"},
             {R"("Speed": "fast")", "\"Speed\" is string, expected double"},
             {R"("Unknown": {"nested": 1})", nullptr},
             {R"("Unknown": null)", nullptr},
         }) {
        const std::string text = std::string(R"({"AD_Banner": "unit", )") + c.field + "}";
        const auto result = RemoteConfigDocument::Parse(text, kDefaults, ranges);
        ASSERT_TRUE(result.ok) << text << ": " << result.error;
        EXPECT_EQ(result.values.at("AD_Banner").StringValue(), "unit") << text;
        // The good banner must be the only value left. A size of 1 also shows that Parse does not
        // fill the result up with the defaults of keys the document leaves out or gets wrong.
        if (c.skipped) {
            ASSERT_EQ(result.skipped.size(), 1u) << text;
            EXPECT_EQ(result.skipped[0].message, c.skipped) << text;
            EXPECT_EQ(result.values.count(result.skipped[0].key), 0u) << text;
            EXPECT_EQ(result.values.size(), 1u) << text;
        } else {
            // Unknown has no default, so an object or null under it is dropped without an entry in
            // skipped: a document may carry keys this program does not know.
            EXPECT_TRUE(result.skipped.empty()) << text;
            EXPECT_EQ(result.values.count("Unknown"), 0u) << text;
        }
    }
}

TEST(RemoteConfigDocument, AcceptsTheEndsOfARange) {
    const RemoteRanges ranges{{"InterstitialCounter", {1.0, 1000.0}}, {"Speed", {0.5, 2.0}}};
    // The first text puts both keys on their least value and the second on their most, so a strict
    // comparison at either end would skip a key and leave fewer than 2 values.
    for (const char* text : {R"({"InterstitialCounter": 1, "Speed": 0.5})", R"({"InterstitialCounter": 1000, "Speed": 2})"}) {
        const auto result = RemoteConfigDocument::Parse(text, kDefaults, ranges);
        EXPECT_TRUE(result.skipped.empty()) << text;
        EXPECT_EQ(result.values.size(), 2u) << text;
    }
}

TEST(RemoteConfigDocument, WrittenValuesReadBackTheSame) {
    const RemoteValues values{{"a", "text \"quoted\""}, {"b", -3}, {"c", 0.25}, {"d", true}};
    // No defaults are passed, so each type has to come from the written text alone: 0.25 must
    // return as a double and -3 as an integer.
    const auto result = RemoteConfigDocument::Parse(RemoteConfigDocument::Write(values), {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.values, values);
}

}  // namespace
}  // namespace engine
