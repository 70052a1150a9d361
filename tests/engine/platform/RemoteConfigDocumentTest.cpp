#include "engine/platform/RemoteConfigDocument.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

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

TEST(RemoteConfigDocument, RejectsTheWholeDocumentForAnyMalformedOrWronglyTypedPart) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", "the document is not valid JSON"},
             {R"({"AD_Banner": "unit",)", "the document is not valid JSON"},
             {R"(["AD_Banner"])", "the document is array, not an object"},
             {R"({"AD_Banner": 5})", "\"AD_Banner\" is integer, expected string"},
             {R"({"InterstitialCounter": "60"})", "\"InterstitialCounter\" is string, expected integer"},
             {R"({"InterstitialCounter": 2.5})", "\"InterstitialCounter\" is double, expected integer"},
             {R"({"Enabled": 1})", "\"Enabled\" is integer, expected boolean"},
             {R"({"Extra": {"nested": 1}})", "\"Extra\" is object, not a single value"},
             {R"({"Extra": null})", "\"Extra\" is null, not a single value"},
             {R"({"Extra": 18446744073709551615})", "\"Extra\" is an out-of-range number, not a single value"},
         }) {
        const auto result = RemoteConfigDocument::Parse(c.text, kDefaults);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

TEST(RemoteConfigDocument, WrittenValuesReadBackTheSame) {
    const RemoteValues values{{"a", "text \"quoted\""}, {"b", -3}, {"c", 0.25}, {"d", true}};
    const auto result = RemoteConfigDocument::Parse(RemoteConfigDocument::Write(values), {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.values, values);
}

}  // namespace
}  // namespace engine
