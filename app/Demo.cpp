/*
 * Plays a small kitchen scene on the engine and measures what each frame costs. The oven adds
 * pizzas under the shelf node and the courier moves them to the counter, so the two meet through
 * the shelf's child list and need no calls between them. Both advance only while the main loop
 * calls world.Step. After the loop come the cost table and the totals kept in the preference
 * store, read while the world and its components still exist.
 */
#include "Demo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/prefs/PreferencePath.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

void Say(const engine::World& world, const std::string& text) {
    std::printf("[%6.2f s] %s\n", world.GetTime().gameTime, text.c_str());
}

/// Bakes an item every half second onto its shelf, up to a limit.
class Oven final : public engine::Component {
public:
    static constexpr int ShelfLimit = 4;
    engine::Node* shelf = nullptr;

protected:
    void OnFirstActive() override { InvokeRepeating([this] { Bake(); }, 0.5, 0.5); }

private:
    void Bake() {
        // A full shelf skips this beat and leaves baked_ alone, so the pizza numbers have no gaps.
        // Baking resumes on the first beat that finds room again.
        if (shelf->ChildCount() >= ShelfLimit) return;
        engine::Node* item = GetWorld().CreateNode("pizza", shelf);
        item->SetLocalPosition({0, 0, 0});
        // The new pizza is already a child of the shelf here, so the count includes it: the first
        // lands at height 0.25, the fourth at 1.0.
        GetWorld().Tweens().LocalJump(*item, {0, 0.25f * static_cast<float>(shelf->ChildCount()), 0}, 1.0f, 1, 0.3f);
        Say(GetWorld(), "oven baked pizza #" + std::to_string(++baked_) + " (shelf holds " +
                            std::to_string(shelf->ChildCount()) + ")");
    }
    int baked_ = 0;
};

/// Walks between the shelf and the counter, carrying whatever the shelf holds.
class Courier final : public engine::Component {
public:
    engine::Node* shelf = nullptr;
    engine::Node* counter = nullptr;
    // Counted when a pizza is moved to the counter, not when it is eaten. RunDemo reads it after
    // the last frame.
    int delivered = 0;

protected:
    void OnFirstActive() override { StartTask(Shift()); }

private:
    engine::Task Shift() {
        for (;;) {
            co_await engine::WaitUntil{[this] { return shelf->ChildCount() > 0; }};
            co_await Walk(shelf->Position() + glm::vec3(0, 0, -1));
            int carried = 0;
            // The count is read again after every pause, so a pizza baked during the pickup is
            // taken along too.
            while (shelf->ChildCount() > 0) {
                engine::Node* item = shelf->Child(shelf->ChildCount() - 1);
                item->SetParent(GetNode());
                // The parent is changed first, so the target is in the courier's own space: the
                // first pizza goes to height 1.05, the second to 1.10, and they stack.
                GetWorld().Tweens().LocalJump(*item, {0, 1.0f + 0.05f * static_cast<float>(++carried), 0}, 0.5f, 1, 0.2f);
                co_await engine::WaitSeconds{0.1};
            }
            Say(GetWorld(), "courier picked up " + std::to_string(carried));
            co_await Walk(counter->Position() + glm::vec3(0, 0, -1));
            while (GetNode()->ChildCount() > 0) {
                // Takes the pizza picked up last. Moving it to the counter shortens the courier's
                // child list, which is what ends this loop.
                engine::Node* item = GetNode()->Child(GetNode()->ChildCount() - 1);
                item->SetParent(counter);
                GetWorld().Tweens().LocalJump(*item, {engine::Random::Range(-0.2f, 0.2f), 0.1f, 0}, 0.5f, 1, 0.2f);
                GetWorld().Destroy(item, 1.0);  // eaten a second later
                ++delivered;
                co_await engine::WaitSeconds{0.1};
            }
            Say(GetWorld(), "courier delivered; " + std::to_string(delivered) + " so far");
        }
    }

    engine::Task Walk(glm::vec3 target) {
        // The pace is four units per second: from beside the shelf to beside the counter is 6
        // units, so 1.5 s.
        const float seconds = glm::length(target - GetNode()->Position()) / 4.0f;
        GetWorld().Tweens().Move(*GetNode(), target, seconds).SetEase(engine::Ease::InOutQuad);
        // Waits as long as the tween runs; without it the courier would start loading or unloading
        // while still on the way.
        co_await engine::WaitSeconds{seconds};
    }
};

}  // namespace

int RunDemo(const Options& options) {
    engine::Random::Seed(options.seed);
    // The store outlives the world, whose last frame commits to it.
    const auto store = engine::PreferenceStore::OpenFile(engine::ResolvePreferencePath(options.prefsPath));
    const int runs = store->GetInt("DemoRuns", 0) + 1;
    store->SetInt("DemoRuns", runs);
    engine::World world;
    world.AddSystem<engine::PreferenceSystem>(*store);
    engine::Node* kitchen = world.CreateNode("kitchen");
    engine::Node* shelf = world.CreateNode("shelf", kitchen);
    shelf->SetLocalPosition({-3, 1, 0});
    engine::Node* counter = world.CreateNode("counter", kitchen);
    counter->SetLocalPosition({3, 1, 0});
    auto* oven = world.CreateNode("oven", kitchen)->AddComponent<Oven>();
    // The components use these pointers without a null check, so they must be set before the first
    // Step.
    oven->shelf = shelf;
    auto* courier = world.CreateNode("courier", kitchen)->AddComponent<Courier>();
    courier->shelf = shelf;
    courier->counter = counter;

    std::printf("demo run %d on %s: %.2f s of game time at %.4f s per frame, seed %llu\n", runs,
                store->IsPersistent() ? store->Path().c_str() : "a memory-only store", options.seconds,
                options.frameDelta, static_cast<unsigned long long>(options.seed));
    std::vector<double> costs;
    using Clock = std::chrono::steady_clock;
    // The small tolerance absorbs rounding in the summed frame times. Without it, 5 s at 1/60 s
    // could run a 301st frame when the sum ends just below 5.
    while (world.GetTime().gameTime + 1e-9 < options.seconds) {
        const auto start = Clock::now();
        world.Step(options.frameDelta);
        costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }

    std::printf("\nframe costs (microseconds of CPU per frame):\n");
    // Rounded to the nearest whole number, so 1/60 gives rows of 60 frames. The minimum of 1 keeps
    // the loop below moving forward.
    const std::size_t perSecond = std::max<std::size_t>(1, static_cast<std::size_t>(1.0 / options.frameDelta + 0.5));
    for (std::size_t first = 0; first < costs.size(); first += perSecond) {
        // The last row may be short: 150 frames make rows of 60, 60 and 30, and the mean divides
        // by the row's real size.
        const std::size_t last = std::min(costs.size(), first + perSecond);
        double sum = 0;
        double worst = 0;
        for (std::size_t i = first; i < last; ++i) {
            sum += costs[i];
            worst = std::max(worst, costs[i]);
        }
        std::printf("  frames %5zu-%5zu: mean %7.2f, max %7.2f\n", first, last - 1, sum / static_cast<double>(last - first),
                    worst);
    }
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        // With 300 frames the median is the entry at index 150 and the 99th percentile the one at
        // 297.
        std::printf("  all %zu frames: median %.2f, 99th percentile %.2f\n", sorted.size(), sorted[sorted.size() / 2],
                    sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)]);
    }
    std::printf("delivered %d pizzas; %d nodes alive at the end\n", courier->delivered, world.NodeCount());
    // Adds this run to the total of earlier ones; a store without the key counts as 0.
    store->SetInt("DemoDelivered", store->GetInt("DemoDelivered", 0) + courier->delivered);
    std::printf("delivered over all demo runs: %d\n", store->GetInt("DemoDelivered", 0));
    return 0;
}
