/*
 * Checks that the scene parser refuses field values outside their range with an error that points
 * to the field, and that it accepts a value at the end of the range. ParseOne wraps a single value
 * in the smallest scene that can hold it and hands back the parse errors, which the tests compare
 * by count, path and message.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../GameAssets.h"
#include "engine/data/LoadError.h"
#include "engine/data/SceneAsset.h"

namespace {

using testing_support::GameRegistry;

// Both values are JSON text, not numbers, so the same struct also carries the arrays of the sounds
// test.
struct Case {
    const char* component;
    const char* field;
    const char* bad;   // refused, with the field's path in the error
    const char* good;  // an end of the range, accepted
};

// The value is pasted in without quotes and parsed as JSON. With one node and one component the
// error path always begins with /nodes/0/components/0/fields/.
std::vector<engine::LoadError> ParseOne(const Case& c, const char* value) {
    const std::string text = std::string(R"({"type": "scene", "nodes": [{"name": "n", "components": [{"type": ")") +
                             c.component + R"(", "fields": {")" + c.field + R"(": )" + value + "}}]}]}";
    return engine::SceneAsset::Parse(text, "ranges.json", GameRegistry(), nullptr).errors;
}

// Counts and speeds a level designer types must not run away at play time: a line of
// 2147483647 pizzas overflowed the fullness test, a negative interval baked every frame.
TEST(FieldRanges, CountsAndSpeedsOutsideTheirRangeAreDataErrorsNamingTheField) {
    for (const Case& c : std::initializer_list<Case>{
             {"PizzaMaker", "MaxPizzaInOneLine", "2147483647", "100"},
             {"PizzaMaker", "MaxPizzaInOneLine", "0", "1"},
             {"PizzaMaker", "PizzaMakingSpeed", "-1", "0"},
             {"PizzaMaker", "PizzaMakingSpeed", "1e30", "60"},
             {"Player", "speed", "0", "50"},
             {"Customer", "Speed", "-3", "0.01"},
             {"CameraFollower", "followSpeed", "1000", "100"},
             {"RewardMiter", "speed", "-1", "50"},
             {"RewardMiter", "AnglesMovement", "720", "180"},
             {"SpaceController", "Cost", "0", "1"},
             {"SleeperTable", "remainPizza", "1000000", "100"},
             {"SleeperTable", "remainPizza", "-1", "0"},
             {"MoneyController", "Raw", "0", "100"},
             {"MoneyController", "Column", "5000", "1"},
             {"NavAgent", "maxSpeed", "1000", "100"},
             {"NavAgent", "stoppingDistance", "-1", "0"},
             {"CapsuleCollider", "direction", "3", "2"},
             {"ParticleBurst", "count", "100000000", "10000"},
             {"NavGrid", "cellSize", "0.001", "0.05"},
             {"Text", "fontSize", "0", "1000"},
         }) {
        const auto refused = ParseOne(c, c.bad);
        // Exactly one error: more would mean that something besides the value was refused, such as
        // a misspelt component or field.
        ASSERT_EQ(refused.size(), 1u) << c.component << "." << c.field << " = " << c.bad;
        EXPECT_EQ(refused[0].jsonPath, std::string("/nodes/0/components/0/fields/") + c.field);
        // The word "from" shows that the message tells the designer the allowed range and not just
        // that the value is wrong.
        EXPECT_NE(refused[0].message.find("from"), std::string::npos) << refused[0].message;
        // An accepted end of the range also proves that component and field exist under these
        // names.
        EXPECT_TRUE(ParseOne(c, c.good).empty()) << c.component << "." << c.field << " = " << c.good << ": "
                                                 << engine::JoinErrors(ParseOne(c, c.good));
    }
}

TEST(FieldRanges, ASoundsVolumeAndPitchAreBoundedInsideItsEntry) {
    const Case volume{"AudioManager", "sounds", R"([{"soundName": "PUT", "clip": "Thump", "Volume": 2}])", "[]"};
    const auto refused = ParseOne(volume, volume.bad);
    ASSERT_EQ(refused.size(), 1u);
    // The path leads on into the array, to the Volume of entry 0, so the faulty sound can be found
    // in a long list.
    EXPECT_EQ(refused[0].jsonPath, "/nodes/0/components/0/fields/sounds/0/Volume");
    const Case pitch{"AudioManager", "sounds", R"([{"soundName": "PUT", "clip": "Thump", "Pitch": 0}])", "[]"};
    EXPECT_EQ(ParseOne(pitch, pitch.bad).size(), 1u);
}

}  // namespace
