/*
 * Keeps one entry per failed node, with its count of failures and the game time until which it is
 * left alone. An entry outlives its wait, so the next failure waits longer unless Forgive or Clear
 * came between.
 */
#include "ShunList.h"

#include <algorithm>

namespace {

constexpr double FirstSeconds = 20.0;
constexpr double LongestSeconds = 240.0;

}  // namespace

void ShunList::Strike(const engine::Node* node, double now) {
    if (!node) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.node; }),
                   entries_.end());
    auto entry = std::find_if(entries_.begin(), entries_.end(), [node](const Entry& each) { return each.node == node; });
    if (entry == entries_.end()) entry = entries_.insert(entries_.end(), Entry{node, 0.0, 0});
    double seconds = FirstSeconds;
    // The count is raised only afterwards, so failures in a row give 20, 60 and 180 seconds, then
    // 540 cut to 240.
    for (int strike = 0; strike < entry->strikes && seconds < LongestSeconds; ++strike) seconds *= 3.0;
    ++entry->strikes;
    entry->until = now + std::min(seconds, LongestSeconds);
}

void ShunList::Forgive(const engine::Node* node) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [node](const Entry& entry) { return !entry.node || entry.node == node; }),
                   entries_.end());
}

bool ShunList::Allows(const engine::Node& node, double now) const {
    return std::none_of(entries_.begin(), entries_.end(),
                        [&node, now](const Entry& entry) { return entry.node == &node && entry.until > now; });
}
