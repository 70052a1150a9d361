#include "engine/tween/TweenTargets.h"

#include <utility>

namespace engine {

std::size_t TweenTargets::Home(const LifeToken* target) const {
    // Tokens are heap blocks 16 bytes apart at least: their low bits say nothing, a
    // multiplicative hash spreads the rest over the table.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target));
    return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32) & (entries_.size() - 1);
}

TweenTargets::Chain* TweenTargets::Find(const LifeToken* target) {
    if (entries_.empty()) return nullptr;
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t at = Home(target);; at = (at + 1) & mask) {
        Entry& entry = entries_[at];
        if (entry.target == target) return &entry.chain;
        if (!entry.target) return nullptr;
    }
}

TweenTargets::Chain& TweenTargets::Add(const LifeToken* target) {
    if (Chain* found = Find(target)) return *found;
    if (static_cast<std::size_t>(count_ + 1) * 2 > entries_.size()) Grow();
    const std::size_t mask = entries_.size() - 1;
    std::size_t at = Home(target);
    while (entries_[at].target) at = (at + 1) & mask;
    entries_[at] = {target, {}};
    ++count_;
    return entries_[at].chain;
}

void TweenTargets::Remove(const LifeToken* target) {
    if (entries_.empty()) return;
    const std::size_t mask = entries_.size() - 1;
    std::size_t hole = Home(target);
    while (entries_[hole].target != target) {
        if (!entries_[hole].target) return;
        hole = (hole + 1) & mask;
    }
    // Shifts back the entries after the hole that would no longer be found past it, so
    // that a search still stops at the first empty entry (no tombstones to pile up).
    for (std::size_t next = (hole + 1) & mask; entries_[next].target; next = (next + 1) & mask) {
        const std::size_t home = Home(entries_[next].target);
        // Whether `home` lies cyclically in (hole, next]: then the entry stays.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        entries_[hole] = entries_[next];
        hole = next;
    }
    entries_[hole] = Entry{};
    --count_;
}

void TweenTargets::Grow() {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(old.empty() ? 16 : old.size() * 2, Entry{});
    const std::size_t mask = entries_.size() - 1;
    for (const Entry& entry : old) {
        if (!entry.target) continue;
        std::size_t at = Home(entry.target);
        while (entries_[at].target) at = (at + 1) & mask;
        entries_[at] = entry;
    }
}

}  // namespace engine
