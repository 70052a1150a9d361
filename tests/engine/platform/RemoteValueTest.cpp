/*
 * Pins down how one remote value reads as text, whole number, double and boolean, whichever type
 * it was built with, and what makes two values equal. A table sets each value beside its four
 * expected readings. A reading that cannot be made gives 0 or false instead of an error, and text
 * that does not fit is mentioned in the log.
 */
#include "engine/platform/RemoteValue.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/platform/LogCapture.h"

namespace engine {
namespace {

TEST(RemoteValue, ReadsConvertBetweenTypesLikeARemoteConfigurationService) {
    struct Case {
        RemoteValue value;
        std::string text;
        std::int64_t integer;
        double number;
        bool flag;
    };
    test::LogCapture log;
    // Doubles are cut toward zero, 2.75 to 2 and -2.75 to -2, but the text "2.5" is no whole
    // number and reads as 0, as does 1e300, which no 64-bit integer holds. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so it reads as 9007199254740992. The number 60 is
    // true, the text "60" false.
    for (const Case& c : std::initializer_list<Case>{
             {RemoteValue(), "", 0, 0.0, false},
             {RemoteValue("0"), "0", 0, 0.0, false},
             {RemoteValue("60"), "60", 60, 60.0, false},
             {RemoteValue("-7"), "-7", -7, -7.0, false},
             {RemoteValue("2.5"), "2.5", 0, 2.5, false},
             {RemoteValue("true"), "true", 0, 0.0, true},
             {RemoteValue("unit-id"), "unit-id", 0, 0.0, false},
             {RemoteValue(60), "60", 60, 60.0, true},
             {RemoteValue(std::int64_t{9007199254740993}), "9007199254740993", 9007199254740993, 9007199254740992.0, true},
             {RemoteValue(2.75), "2.75", 2, 2.75, true},
             {RemoteValue(-2.75), "-2.75", -2, -2.75, true},
             {RemoteValue(0.1), "0.1", 0, 0.1, true},
             {RemoteValue(1e300), "1e+300", 0, 1e300, true},
             {RemoteValue(false), "false", 0, 0.0, false},
             {RemoteValue(true), "true", 1, 1.0, true},
         }) {
        const std::string label = c.value.StringValue() + " (" + RemoteValue::TypeName(c.value.Type()) + ")";
        EXPECT_EQ(c.value.StringValue(), c.text) << label;
        EXPECT_EQ(c.value.LongValue(), c.integer) << label;
        EXPECT_DOUBLE_EQ(c.value.DoubleValue(), c.number) << label;
        EXPECT_EQ(c.value.BooleanValue(), c.flag) << label;
    }
    EXPECT_GE(log.Count("\"unit-id\" is not a whole number; reading it as 0"), 1);
    EXPECT_GE(log.Count("\"unit-id\" is not a boolean; reading it as false"), 1);
}

TEST(RemoteValue, EqualityIgnoresWhereTheValueCameFrom) {
    const RemoteValue fetched = RemoteValue("x").WithSource(RemoteValue::ValueSource::Remote);
    EXPECT_EQ(fetched, RemoteValue("x"));
    EXPECT_EQ(fetched.Source(), RemoteValue::ValueSource::Remote);
    // The type counts in a comparison, even where both sides read as the same number.
    EXPECT_NE(RemoteValue(1), RemoteValue(1.0));
    EXPECT_NE(RemoteValue(1), RemoteValue("1"));
}

}  // namespace
}  // namespace engine
