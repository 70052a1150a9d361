/*
 * Turns the figures of one run into a JSON document for tools and a few text lines for a reader.
 * Both methods only read the report, so they can be called in either order and more than once, but
 * the fields must be filled in first. ToJson builds its nested lists before the main object and
 * moves them in, while PrintSummary writes straight to the stream it is given.
 */
#include "RunReport.h"

#include <nlohmann/json.hpp>

// The ordered JSON type keeps keys in the order they are added, so the order of the assignments
// below is the order in the output. Moving one changes the bytes of the report and breaks a
// byte-for-byte comparison with reports saved earlier.
std::string RunReport::ToJson(bool machineFigures) const {
    using Json = nlohmann::ordered_json;
    // Starting from an explicit array makes a run with no unlocks give [] and not null; the
    // upgrades and samples do the same.
    Json unlocks = Json::array();
    for (const auto& unlock : totals.unlocks) {
        // A braced list of pairs that each begin with a string becomes a JSON object, so this adds
        // one object per unlock.
        unlocks.push_back({{"reward_type", unlock.rewardType}, {"spot", unlock.spot}, {"game_seconds", unlock.gameSeconds}});
    }
    Json upgrades = Json::array();
    for (const auto& upgrade : totals.upgrades) {
        upgrades.push_back({{"name", upgrade.name}, {"level", upgrade.level}, {"game_seconds", upgrade.gameSeconds}});
    }
    Json sampled = Json::array();
    for (const RunSample& sample : samples) {
        // Without key strings the braces make a plain array, so a sample is read by position: 60
        // s, 500 money, 120 nodes, 3 tasks and 2 tweens give [60.0, 500, 120, 3, 2].
        sampled.push_back({sample.gameSeconds, sample.total, sample.nodes, sample.tasks, sample.tweens});
    }

    Json report = Json::object();
    report["level"] = level;
    report["seed"] = seed;
    report["frame_delta"] = frameDelta;
    report["scene"] = scene;
    report["game_seconds"] = gameSeconds;
    if (machineFigures) {
        report["wall_seconds"] = wallSeconds;
        report["speedup"] = speedup;
        report["frame_us_median"] = frameMicrosMedian;
        report["frame_us_p99"] = frameMicrosP99;
    }
    report["frames"] = frames;
    report["start_total"] = startTotal;
    report["money_earned"] = totals.moneyEarned;
    report["money_spent"] = totals.moneySpent;
    report["final_total"] = finalTotal;
    report["pizzas_baked"] = totals.pizzasBaked;
    report["pizzas_served"] = totals.pizzasServed;
    report["pizzas_eaten"] = totals.pizzasEaten;
    report["customers_served"] = totals.customersServed;
    report["deliveries_paid"] = totals.deliveriesPaid;
    report["notes_collected"] = totals.notesCollected;
    report["unlocks"] = std::move(unlocks);
    report["upgrades"] = std::move(upgrades);
    // The sum of the two counts that follow: 3 rewarded and 2 interstitial ads give 5.
    report["ads_shown"] = totals.rewardedAdsShown + totals.interstitialAdsShown;
    report["rewarded_ads_shown"] = totals.rewardedAdsShown;
    report["interstitial_ads_shown"] = totals.interstitialAdsShown;
    report["log_warnings"] = logWarnings;
    report["log_errors"] = logErrors;
    report["live_nodes"] = liveNodes;
    report["player_offscreen_seconds"] = playerOffscreenSeconds;
    // [game seconds, money total, nodes, tasks, tweens] once a game second.
    report["samples"] = std::move(sampled);
    return report.dump(2) + "\n";
}

// The wall-clock figures are printed here in every case, so summaries of two equal runs can
// differ; use ToJson(false) to compare runs.
void RunReport::PrintSummary(std::FILE* out) const {
    std::fprintf(out, "\n%s: %.1f s of game time in %.2f s (%.0fx real time), %llu frames; frame %.1f us median, %.1f us "
                 "99th percentile\n",
                 scene.c_str(), gameSeconds, wallSeconds, speedup, static_cast<unsigned long long>(frames),
                 frameMicrosMedian, frameMicrosP99);
    std::fprintf(out, "  money: %d at the start, %lld earned, %lld spent, %d now\n", startTotal, totals.moneyEarned,
                 totals.moneySpent, finalTotal);
    std::fprintf(out, "  pizzas: %d baked, %d served, %d eaten; %d customers served, %d deliveries paid, %d notes collected\n",
                 totals.pizzasBaked, totals.pizzasServed, totals.pizzasEaten, totals.customersServed,
                 totals.deliveriesPaid, totals.notesCollected);
    std::fprintf(out, "  ads: %d rewarded, %d interstitial; log: %d warnings, %d errors; %d live nodes\n",
                 totals.rewardedAdsShown, totals.interstitialAdsShown, logWarnings, logErrors, liveNodes);
    std::fprintf(out, "  chef out of view: %.1f s\n", playerOffscreenSeconds);
    for (const auto& unlock : totals.unlocks) {
        // The width pads short names to 12 characters but does not cut longer ones, which only
        // push their time to the right.
        std::fprintf(out, "  unlocked %-12s at %7.1f s\n", unlock.rewardType.c_str(), unlock.gameSeconds);
    }
    for (const auto& upgrade : totals.upgrades) {
        std::fprintf(out, "  upgraded %-12s to %d at %7.1f s\n", upgrade.name.c_str(), upgrade.level, upgrade.gameSeconds);
    }
}
