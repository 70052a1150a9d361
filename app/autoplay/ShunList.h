#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Node.h"

/// The places the chef could not get to or use lately, each left alone for a while: three
/// times longer at each failure in a row, up to a few minutes, until it works again.
class ShunList {
public:
    /// One more failure at `node`, at game time `now`.
    void Strike(const engine::Node* node, double now);
    /// `node` worked: its failures are forgotten.
    void Forgive(const engine::Node* node);
    /// Whether `node` may be tried at game time `now`.
    bool Allows(const engine::Node& node, double now) const;
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        engine::Handle<const engine::Node> node;
        double until = 0.0;
        int strikes = 0;
    };
    std::vector<Entry> entries_;
};
