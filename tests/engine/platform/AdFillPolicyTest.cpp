/*
 * Checks how the policy settles each ad load, where NextLoad returns an error for a refused load
 * and nothing for one that fills. The first test covers outcomes fixed by the unit or by a rate of
 * 0 or 1. The second covers units that fill part of the time, in a sequence set by seed and unit.
 */
#include "engine/platform/AdFillPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<bool> Fills(AdFillPolicy& policy, const std::string& unit, int loads) {
    std::vector<bool> fills;
    for (int i = 0; i < loads; ++i) fills.push_back(!policy.NextLoad(unit).has_value());
    return fills;
}

TEST(AdFillPolicy, EmptyAndZeroUnitsNeverFillAndTestUnitsAlwaysFill) {
    struct Case {
        const char* unit;
        double fillRate;
        bool fills;
        // Compared only when a load is refused, so the InternalError in the rows that fill is
        // never checked.
        AdErrorCode code;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", 1.0, false, AdErrorCode::InvalidRequest},
             {"0", 1.0, false, AdErrorCode::InvalidRequest},
             {"test-unit", 0.0, true, AdErrorCode::InternalError},
             {"real-unit", 0.0, false, AdErrorCode::NoFill},
             {"real-unit", 1.0, true, AdErrorCode::InternalError},
         }) {
        AdFillPolicy policy(c.fillRate, 7, {"test-unit"});
        for (int i = 0; i < 20; ++i) {
            const auto error = policy.NextLoad(c.unit);
            ASSERT_EQ(!error.has_value(), c.fills) << "'" << c.unit << "' load " << i;
            if (error) {
                EXPECT_EQ(error->code, c.code) << c.unit;
            }
        }
    }
}

TEST(AdFillPolicy, OtherUnitsFillAtTheRateReproduciblyPerSeedAndUnit) {
    AdFillPolicy first(0.3, 42, {});
    AdFillPolicy second(0.3, 42, {});
    AdFillPolicy otherSeed(0.3, 43, {});
    const auto fills = Fills(first, "unit-a", 2000);
    // Loads of another unit in between do not shift unit-a's outcomes.
    Fills(second, "unit-b", 17);
    EXPECT_EQ(Fills(second, "unit-a", 2000), fills);
    EXPECT_NE(Fills(otherSeed, "unit-a", 2000), fills);

    int filled = 0;
    for (bool fill : fills) filled += fill ? 1 : 0;
    // Over 2000 loads at 0.3 the standard deviation is about 0.01, so 0.04 allows nearly four.
    EXPECT_NEAR(filled / 2000.0, 0.3, 0.04);
}

}  // namespace
}  // namespace engine
