#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// The tweens of each target, for Kill(target): every hand-over of an item kills the
/// item's tweens and starts new ones, so neither a kill nor a start may look at every
/// tween in the world. The tweens of one target are chained through their slots in
/// creation order; this keeps, per target token, the first and last slot of its chain.
/// An open-addressing table of plain entries: adding and removing a target allocate
/// nothing once the table has grown to the number of targets at once.
class TweenTargets {
public:
    static constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;

    struct Chain {
        std::uint32_t first = NoSlot;
        std::uint32_t last = NoSlot;
    };

    /// The chain of `target`'s tweens, nullptr when it has none.
    Chain* Find(const LifeToken* target);
    /// The chain of `target`'s tweens, made empty when it had none. Valid until the next
    /// Add or Remove.
    Chain& Add(const LifeToken* target);
    /// Forgets `target` (whose chain is empty).
    void Remove(const LifeToken* target);
    int Count() const { return count_; }

private:
    struct Entry {
        const LifeToken* target = nullptr;
        Chain chain;
    };

    std::size_t Home(const LifeToken* target) const;
    void Grow();

    std::vector<Entry> entries_;  // a power of two long, at most half full
    int count_ = 0;
};

}  // namespace engine
