/*
 * Shortens an amount by dividing it by 1000 until it is below 900, moving one suffix along each
 * time.
 */
#include "game/core/MoneyText.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const Suffixes[] = {
    "",   "k",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak", "al", "am", "an",
    "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az", "ba", "bb", "bc", "bd", "be", "bf", "bg",
    "bh", "bi", "bj", "bk", "bl", "bm", "bn", "bo", "bp", "bq", "br", "bs", "bt", "bu", "bv", "bw", "bx", "by", "bz",
};
constexpr int SuffixCount = static_cast<int>(sizeof(Suffixes) / sizeof(Suffixes[0]));
static_assert(SuffixCount == 57);

}  // namespace

std::string AbbreviatedMoney(int Score) {
    float value = static_cast<float>(Score);
    int suffix = 0;
    // Amounts below 900, negative ones included, skip the loop and print whole with the empty
    // suffix.
    if (Score >= 900) {
        do {
            ++suffix;
            // Dividing by 100, flooring and dividing by 10 cuts to one decimal without rounding
            // up: 1999 gives 19, then 1.9k. 899999 stops at 899.9k, while 900000 gives 900, goes
            // round again and ends as 0.9M.
            value = std::floor(value / 100.0f) / 10.0f;
        } while (suffix < SuffixCount - 1 && value >= 900.0f);
    }
    char text[64];
    // %.1f follows the device's number format (LC_NUMERIC) for the decimal separator.
    if (value == std::floor(value)) std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    else std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return std::string(text) + Suffixes[suffix];
}
