// The cost of one frame of a headless run: World::Step through GameSession::Step with
// every system of the session, on level 1 from a fresh profile and fully unlocked (every
// purchasable spot bought and the first waiters' count step, so that two waiters carry the
// pizzas and customers come, eat, pay and leave while the chef stands by), measured after
// two minutes of game time of warm-up. Each frame is timed on its own: the median and the
// 99th percentile, the mean as the speed-up over real time at 60 frames a second, the live
// node count, this process's peak resident memory, and the state at the end (what the
// run's ledger counted, money, chef, a hash of every node's name and placement), which no
// optimisation may change.
//
// BENCH_HEADLESS_PROFILE=FILE also writes the fully unlocked profile to FILE, for a run of
// the application on it, whose peak memory /usr/bin/time reports ("Maximum resident set
// size"):
//   BENCH_HEADLESS_PROFILE=/tmp/level1-full.sqlite3 build/h-perf/bench/headless/bench_headless
//   /usr/bin/time -v build/h-perf/app/pizzeria --headless --level 1 --seconds 600
//       --profile /tmp/level1-full.sqlite3      (one line; the run writes to the profile)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/play/AssetFolder.h"
#include "app/play/Finger.h"
#include "app/play/GameSession.h"
#include "app/play/LevelStart.h"
#include "engine/core/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/core/PlayLedger.h"
#include "game/economy/SpaceController.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double FrameDelta = 1.0 / 60.0;
constexpr double WarmUpSeconds = 120.0;
// Ten minutes of game time: long enough for customers to come and go many times.
constexpr int MeasuredFrames = 36000;
constexpr std::uint64_t Seed = 1;
// The value SpaceController stores under a spot's position key when it is bought.
constexpr const char* UnlockValue = "Enble";
// The waiters' count upgrade of level 1 bought this many times: two waiters a step carry
// the pizzas, so customers eat, pay and make room for the next while the chef stands by.
constexpr const char* WaiterCountKey = "WCountLevel1";
constexpr int WaiterCountLevel = 1;

const engine::ComponentRegistry& Registry() {
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        RegisterGameComponents(made);
        return made;
    }();
    return registry;
}

// A session on level 1, started as the application starts it: the home scene, the level
// button and tap to play through the finger, with `unlocked` stored beforehand.
class LevelOneRun {
public:
    explicit LevelOneRun(const std::set<std::string>& unlocked) : session_(Settings(), Registry()) {
        engine::Random::Seed(Seed);
        for (const std::string& key : unlocked) session_.Prefs().SetString(key, UnlockValue);
        if (!unlocked.empty()) session_.Prefs().SetInt(WaiterCountKey, WaiterCountLevel);
        started_ = session_.Start();
        if (!started_) return;
        Frame();
        LevelStart start(session_, 1);
        while (!start.Done() && !start.Failed()) {
            start.Advance(finger_);
            Frame();
        }
        started_ = start.Done();
    }

    bool Started() const { return started_; }
    GameSession& Session() { return session_; }

    void Frame() {
        finger_.HandTo(session_.GetWorld().GetPointer());
        session_.Step(FrameDelta);
    }
    void RunFor(double seconds) {
        const double end = session_.GetWorld().GetTime().gameTime + seconds - 1e-9;
        while (session_.GetWorld().GetTime().gameTime < end) Frame();
    }

private:
    static SessionSettings Settings() {
        SessionSettings settings;
        settings.assetsFolder = FindAssetFolder("");
        settings.adSeed = Seed;
        return settings;
    }

    GameSession session_;
    Finger finger_;
    bool started_ = false;
};

// The position key of every purchasable spot of level 1. A bought item may bring spots of
// its own, so the level is started again with what was found until nothing new appears.
const std::set<std::string>& EverySpot() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> found;
        for (int round = 0; round < 10; ++round) {
            LevelOneRun run(found);
            if (!run.Started()) break;
            const std::size_t before = found.size();
            for (const SpaceController* spot : run.Session().GetWorld().FindObjectsOfType<SpaceController>(true)) {
                if (spot->rewardType != RewardType::Event) found.insert(spot->PositionKey());
            }
            if (found.size() == before) break;
        }
        return found;
    }();
    return keys;
}

void WriteProfile(const std::string& path, const std::set<std::string>& keys) {
    auto store = engine::PreferenceStore::OpenFile(path);
    for (const std::string& key : keys) store->SetString(key, UnlockValue);
    store->SetInt(WaiterCountKey, WaiterCountLevel);
    store->CommitFrame();
}

// Names and placements of every node, depth first from the roots (FNV-1a over the bytes).
void HashNode(const engine::Node& node, std::uint32_t& hash) {
    auto mix = [&hash](const void* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 16777619u;
    };
    mix(node.Name().data(), node.Name().size());
    const glm::vec3 at = node.Position();
    const bool active = node.ActiveInHierarchy();
    mix(&at, sizeof at);
    mix(&active, sizeof active);
    for (const engine::Node* child : node.Children()) HashNode(*child, hash);
}

std::string StateOf(engine::World& world) {
    std::uint32_t hash = 2166136261u;
    for (const engine::Node* root : world.Roots()) HashNode(*root, hash);
    const UIManager* ui = UIManager::Instance.Get();
    const Player* chef = world.FindObjectOfType<Player>();
    const glm::vec3 at = chef ? chef->GetNode()->Position() : glm::vec3(0.0f);
    const PlayLedger* ledger = Ledger(world);
    const PlayTotals totals = ledger ? ledger->Totals() : PlayTotals{};
    char text[200];
    std::snprintf(text, sizeof text, "baked %d, served %d, eaten %d, deliveries %d, money %d, chef (%.3f, %.3f), hash %08x",
                  totals.pizzasBaked, totals.pizzasServed, totals.pizzasEaten, totals.deliveriesPaid,
                  ui ? ui->TotalMoney() : -1, at.x, at.z, hash);
    return text;
}

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Argument 0: a fresh profile; 1: every spot of level 1 bought.
void HeadlessFrame(benchmark::State& state) {
    const bool unlockAll = state.range(0) != 0;
    const std::set<std::string> none;
    const std::set<std::string>& unlocked = unlockAll ? EverySpot() : none;
    if (unlockAll) {
        if (const char* path = std::getenv("BENCH_HEADLESS_PROFILE"); path && *path) WriteProfile(path, unlocked);
    }
    LevelOneRun run(unlocked);
    if (!run.Started()) return state.SkipWithError("level 1 did not start (see the log)");
    run.RunFor(WarmUpSeconds);

    using Clock = std::chrono::steady_clock;
    std::vector<double> costs;
    costs.reserve(MeasuredFrames);
    for (auto _ : state) {
        const auto start = Clock::now();
        run.Frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        costs.push_back(seconds * 1e6);
    }
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (double cost : costs) total += cost;
    const double mean = total / static_cast<double>(costs.size());
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["speedup"] = FrameDelta * 1e6 / mean;
    state.counters["nodes"] = run.Session().GetWorld().NodeCount();
    state.counters["spots"] = static_cast<double>(unlocked.size());
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
    state.SetLabel(StateOf(run.Session().GetWorld()));
}
BENCHMARK(HeadlessFrame)
    ->ArgName("unlocked")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(MeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
