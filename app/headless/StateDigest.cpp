/*
 * Folds the end state of a run into one number by feeding a fixed sequence of values to a running
 * hash. StateDigest sets the order: frame count, node tree, preferences, ledger counts, then
 * samples, with AddNode walking the tree. The order is part of the result, so adding, dropping or
 * moving a value changes the digests and makes saved ones useless.
 */
#include "StateDigest.h"

#include <cmath>
#include <string>

#include "RunReport.h"
#include "game/core/PlayLedger.h"

namespace {

class Fnv1a {
public:
    void Add(std::uint64_t value) {
        // Bytes are taken by shifting, lowest first, so the result does not depend on the byte
        // order of the machine.
        for (int byte = 0; byte < 8; ++byte) {
            hash_ = (hash_ ^ ((value >> (8 * byte)) & 0xffu)) * 1099511628211ULL;
        }
    }
    void Add(const std::string& text) {
        // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Add(static_cast<std::uint64_t>(text.size()));
        for (const char c : text) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    void AddMillimetres(float metres) {
        // 1.2344 m becomes 1234. The signed step in between gives negative positions a defined
        // 64-bit pattern, so -0.5 m enters as -500.
        Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::llround(static_cast<double>(metres) * 1000.0))));
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 1469598103934665603ULL;
};

void AddNode(Fnv1a& hash, const engine::Node& node) {
    hash.Add(node.Name());
    hash.Add(node.ActiveSelf() ? 1u : 0u);
    const glm::vec3 at = node.Position();
    hash.AddMillimetres(at.x);
    hash.AddMillimetres(at.y);
    hash.AddMillimetres(at.z);
    // Hashing the child count before the children tells apart trees that list the same nodes in
    // the same order but nest them differently.
    hash.Add(static_cast<std::uint64_t>(node.ChildCount()));
    for (int child = 0; child < node.ChildCount(); ++child) AddNode(hash, *node.Child(child));
}

}  // namespace

std::uint64_t StateDigest(const engine::World& world, const engine::PreferenceStore& prefs, const PlayTotals& totals,
                          const std::vector<RunSample>& samples) {
    Fnv1a hash;
    hash.Add(static_cast<std::uint64_t>(world.GetTime().frameCount));
    for (const engine::Node* root : world.Roots()) AddNode(hash, *root);
    // The order in which Snapshot gives its entries affects the digest, so it must not vary
    // between equal runs.
    for (const auto& [key, value] : prefs.Snapshot()) {
        hash.Add(key);
        hash.Add(static_cast<std::uint64_t>(value.kind));
        hash.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value.intValue)));
        hash.Add(value.text);
    }
    for (const long long money : {totals.moneyEarned, totals.moneySpent}) hash.Add(static_cast<std::uint64_t>(money));
    for (const int count : {totals.pizzasBaked, totals.pizzasServed, totals.pizzasEaten, totals.customersServed,
                            totals.deliveriesPaid, totals.notesCollected, totals.rewardedAdsShown,
                            totals.interstitialAdsShown}) {
        hash.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(count)));
    }
    // Only the type and order of unlocks count. Their game times are left out, as are those of
    // upgrades and samples.
    for (const PlayTotals::Unlock& unlock : totals.unlocks) hash.Add(unlock.rewardType);
    for (const PlayTotals::Upgrade& upgrade : totals.upgrades) {
        hash.Add(upgrade.name);
        hash.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(upgrade.level)));
    }
    for (const RunSample& sample : samples) {
        for (const int figure : {sample.total, sample.nodes, sample.tasks, sample.tweens})
            hash.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(figure)));
    }
    return hash.Value();
}
