/*
 * Table tests for two pure calculations: the short text of a money total and the upgrade price of
 * a level. They need no world or fixture.
 */
#include <gtest/gtest.h>

#include "game/ui/UIManager.h"
#include "game/ui/UpgradePrice.h"

namespace {

TEST(ScoreShow, AbbreviatesByThousandsAndTruncates) {
    struct Case {
        int total;
        const char* text;
    };
    // The unit changes at 900, not 1000: 899 stays whole and 900 becomes 0.9k. One decimal is cut,
    // so 1999 gives 1.9k, and a zero decimal is dropped. 999999999 expects 1B where plain
    // truncation gives 0.9B.
    for (auto [total, text] : std::initializer_list<Case>{
             {0, "0"},          {899, "899"},           {900, "0.9k"},    {999, "0.9k"},
             {1000, "1k"},      {1099, "1k"},           {1100, "1.1k"},   {1999, "1.9k"},
             {10300, "10.3k"},  {899999, "899.9k"},     {900000, "0.9M"}, {1000000, "1M"},
             {1234567, "1.2M"}, {999999999, "1B"},      {2147483647, "2.1B"}, {-5, "-5"}}) {
        EXPECT_EQ(UIManager::ScoreShow(total), text) << total;
    }
}

TEST(UpgradePrice, FollowsThePriceTables) {
    struct Case {
        int level;
        int speed;
        int other;
    };
    // Speed steps grow by 12000 from level 3 to 6 (34000, 46000, 58000), but the step into level 7
    // is 84000, so one quadratic cannot replace the table.
    for (auto [level, speed, other] : std::initializer_list<Case>{{0, 2000, 1000},
                                                                 {1, 4000, 3000},
                                                                 {2, 10000, 9000},
                                                                 {3, 32000, 19000},
                                                                 {4, 66000, 41000},
                                                                 {5, 112000, 71000},
                                                                 {6, 170000, 109000},
                                                                 {7, 254000, 155000},
                                                                 {10, 622000, 341000}}) {
        EXPECT_EQ(SpeedUpgradePrice(level), speed) << level;
        EXPECT_EQ(OtherUpgradePrice(level), other) << level;
    }
}

}  // namespace
