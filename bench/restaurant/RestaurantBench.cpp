// The restaurant workload the peer engine's figures were measured on, played by the game's
// own components: a 40 x 60 m floor with walls, 4 pizza machines baking onto their lines,
// 6 counters, 10 tables (25 chairs: 5 of four, 5 of one) with their money piles and
// trigger zones, 8 waiters walking grid paths (0.5 m cells) between machines and tables,
// and customers spawned every 3 s who walk straight to a chair, eat and leave; the pizzas'
// and notes' hand-overs are the game's tweens. What that workload keeps going and the
// game's play does not is added by the benchmark's own components (workload/): 23
// passers-by walking straight from chair to door to counter, so that about 30 people walk
// at once as there (the game's customers spend most of their time seated), 40 small things
// moving, hopping or swelling for 0.3-0.8 s over and over, and the chef walking grid paths
// at 5 m/s to a machine or table picked at random (picking up and serving as it passes, by
// the game's rules). The scene is read from data/ through the build list, as levels are,
// after the home scene; play starts as a tap would start it. The scaled runs play the
// game's restaurant alone (`ScaledRestaurant/30` is the matched floor without the added
// activity), tiled for larger crowds.
//
// One iteration is one frame of 1/60 s, timed on its own after two minutes of game time
// of warm-up (the tables fill), as the peer's figures were taken. The scaled runs warm up
// until the restaurant is in its steady state instead: two minutes at least, and until the
// crowd has stopped growing (the customers at once, counted every second, are on average
// no more over the last 30 s than over the 30 s before, give or take one or a hundredth),
// so that each floor is compared full; the warm-up's length is a counter. Counters: the median and 99th percentile frame, then a
// second stretch of frames with the frame profile on, split per part of the frame (the
// split includes the profile's own clock reads, about 0.5 us a frame): the game's
// components, stepped tasks, tweens, physics (trigger zones), navigation (grid paths),
// other systems and the end-of-frame frees; and the crowd and node counts, with how much
// of the crowd walks (customers that moved in a frame, passers-by, waiters on their way
// and the metres left on their paths): on a larger floor the walks are longer, so more of
// them are under way at any time.
//
//   build/release/bench/restaurant/bench_restaurant
//   build/release/bench/restaurant/bench_restaurant --benchmark_filter=Scaled
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/play/GameSession.h"
#include "bench/restaurant/workload/PasserBy.h"
#include "bench/restaurant/workload/WorkloadComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "game/dining/Customer.h"
#include "game/dining/TableController.h"
#include "game/staff/Waiter.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double FrameDelta = 1.0 / 60.0;
constexpr double WarmUpSeconds = 120.0;
constexpr int CrowdWindowSeconds = 30;
// A crowd still growing after this long never settles: the run is measured as it is.
constexpr double LongestWarmUpSeconds = 1800.0;
constexpr int ProfiledFrames = 600;
constexpr std::uint64_t Seed = 1;

// Build indexes of data/build_list.json (0 is the game's home scene).
constexpr int MatchedScene = 1;
int ScaledSceneFor(int customers) {
    switch (customers) {
        case 30: return 2;
        case 300: return 3;
        case 1000: return 4;
        case 3000: return 5;
        default: return -1;
    }
}

class RestaurantRun {
public:
    explicit RestaurantRun(int buildIndex) : session_(Settings(), RestaurantRegistry()) {
        // The game's story (ad loads, scene progress) would drown the table.
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        engine::Random::Seed(Seed);
        if (!session_.Start()) return;
        engine::World& world = session_.GetWorld();
        session_.Step(FrameDelta);
        if (!session_.Loader().LoadScene(world, buildIndex)) return;
        UIManager* ui = UIManager::Instance.Get();
        if (!ui) return;
        ui->OnClickTapToPlay();
        started_ = true;
    }

    bool Started() const { return started_; }
    engine::World& World() { return session_.GetWorld(); }
    void Frame() { session_.Step(FrameDelta); }
    void RunFor(double seconds) {
        for (int frames = static_cast<int>(seconds / FrameDelta + 0.5); frames > 0; --frames) Frame();
    }

private:
    static SessionSettings Settings() {
        SessionSettings settings;
        settings.assetsFolder = BENCH_RESTAURANT_DATA;
        settings.adSeed = Seed;
        return settings;
    }

    GameSession session_;
    bool started_ = false;
};

// Plays until the crowd stops growing (at least WarmUpSeconds); returns the seconds played.
double WarmUp(RestaurantRun& run) {
    std::vector<double> crowd;  // customers at once, one count a second
    for (;;) {
        run.RunFor(1.0);
        crowd.push_back(static_cast<double>(run.World().FindObjectsOfType<Customer>().size()));
        const int seconds = static_cast<int>(crowd.size());
        if (seconds >= LongestWarmUpSeconds) return seconds;
        if (seconds < WarmUpSeconds || seconds % CrowdWindowSeconds != 0) continue;
        double last = 0.0, before = 0.0;
        for (int i = 0; i < CrowdWindowSeconds; ++i) {
            last += crowd[static_cast<std::size_t>(seconds - 1 - i)];
            before += crowd[static_cast<std::size_t>(seconds - 1 - CrowdWindowSeconds - i)];
        }
        last /= CrowdWindowSeconds;
        before /= CrowdWindowSeconds;
        if (last <= before + std::max(1.0, 0.01 * before)) return seconds;
    }
}

double Percentile(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))];
}

void Profile(RestaurantRun& run, benchmark::State& state) {
    engine::World& world = run.World();
    engine::FrameProfile profile;
    world.SetProfile(&profile);
    for (int i = 0; i < ProfiledFrames; ++i) run.Frame();
    world.SetProfile(nullptr);
    const double perFrame = 1e6 / profile.frames;
    double physics = 0.0, navigation = 0.0, other = 0.0;
    for (std::size_t i = 0; i < profile.systems.size() && i < world.Systems().size(); ++i) {
        const engine::WorldSystem* system = world.Systems()[i].get();
        if (dynamic_cast<const engine::Physics*>(system)) physics += profile.systems[i];
        else if (dynamic_cast<const engine::Navigation*>(system)) navigation += profile.systems[i];
        else other += profile.systems[i];
    }
    state.counters["split_components_us"] = profile.components * perFrame;
    state.counters["split_tasks_us"] = profile.tasks * perFrame;
    state.counters["split_tweens_us"] = profile.tweens * perFrame;
    state.counters["split_physics_us"] = physics * perFrame;
    state.counters["split_navigation_us"] = navigation * perFrame;
    state.counters["split_systems_other_us"] = other * perFrame;
    state.counters["split_frees_us"] = profile.destroys * perFrame;
}

// How much of the crowd is walking now: one more frame, untimed.
void CountWalkers(RestaurantRun& run, benchmark::State& state) {
    engine::World& world = run.World();
    std::vector<std::pair<engine::Handle<engine::Node>, glm::vec3>> before;
    for (Customer* customer : world.FindObjectsOfType<Customer>())
        before.emplace_back(engine::Handle<engine::Node>(customer->GetNode()), customer->GetNode()->Position());
    run.Frame();
    int moved = 0;
    for (const auto& [node, position] : before) {
        if (node && node->Position() != position) ++moved;
    }
    int walking = 0;
    double metresLeft = 0.0;
    for (const Waiter* waiter : world.FindObjectsOfType<Waiter>()) {
        const engine::NavAgent* agent = waiter->GetComponent<engine::NavAgent>();
        if (!agent || agent->ReachedEndOfPath()) continue;
        ++walking;
        metresLeft += agent->RemainingDistance();
    }
    state.counters["customers_walking"] = moved;
    state.counters["passers_by"] = static_cast<double>(world.FindObjectsOfType<PasserBy>().size());
    state.counters["waiters_walking"] = walking;
    state.counters["waiter_path_left_m"] = walking > 0 ? metresLeft / walking : 0.0;
}

void MeasureFrames(benchmark::State& state, int buildIndex, bool untilSteady) {
    RestaurantRun run(buildIndex);
    if (!run.Started()) return state.SkipWithError("the restaurant scene did not start (see the log)");
    double warmUp = WarmUpSeconds;
    if (untilSteady) warmUp = WarmUp(run);
    else run.RunFor(WarmUpSeconds);

    using Clock = std::chrono::steady_clock;
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = Clock::now();
        run.Frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        costs.push_back(seconds * 1e6);
    }
    engine::World& world = run.World();
    state.counters["median_us"] = Percentile(costs, 0.5);
    state.counters["p99_us"] = Percentile(costs, 0.99);
    state.counters["warm_up_s"] = warmUp;
    const double customers = static_cast<double>(world.FindObjectsOfType<Customer>().size());
    state.counters["customers"] = customers;
    state.counters["median_us_per_customer"] = customers > 0 ? state.counters["median_us"] / customers : 0.0;
    state.counters["tables"] = static_cast<double>(world.FindObjectsOfType<TableController>().size());
    state.counters["waiters"] = static_cast<double>(world.FindObjectsOfType<Waiter>().size());
    state.counters["nodes"] = world.NodeCount();
    state.counters["tweens"] = static_cast<double>(world.Tweens().ActiveCount());
    CountWalkers(run, state);
    Profile(run, state);
}

void MatchedRestaurant(benchmark::State& state) { MeasureFrames(state, MatchedScene, false); }
BENCHMARK(MatchedRestaurant)->Iterations(36000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// N customers: the matched plan tiled N / 30 times (tables, chairs, machines, waiters and
// floor with it), each tile a restaurant of its own; 1000 holds the 100 tables and 50
// waiters of the goal instead, spread over 34 tiles.
void ScaledRestaurant(benchmark::State& state) {
    MeasureFrames(state, ScaledSceneFor(static_cast<int>(state.range(0))), true);
}
BENCHMARK(ScaledRestaurant)
    ->Arg(30)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1800)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
