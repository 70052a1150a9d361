#include <vector>

#include <benchmark/benchmark.h>

#include "Restaurant.h"
#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"

namespace {

using bench_support::ObstacleLayer;
using bench_support::Restaurant;

// One more table where a purchasable spot would place it, the `placed`-th: its places
// cycle over the floor so that no two in a row stand in the same cells.
engine::BoxCollider* PlaceTable(Restaurant& restaurant, int placed) {
    const float x = -18.0f + static_cast<float>(placed % 12) * 3.0f;
    const float z = -5.0f + static_cast<float>(placed % 5);
    return restaurant.Box(ObstacleLayer, {x, 0.5f, z}, {2, 1, 1.2f});
}

// Takes the table away again and leaves the floor as it was before it came.
void RemoveTable(Restaurant& restaurant, engine::BoxCollider& table) {
    restaurant.world.DestroyImmediate(table.GetNode());
    restaurant.grid->Scan();
    restaurant.world.Step(0);  // frees what was destroyed
}

// What ScanLand costs after a purchasable spot places one more table: the scan redoes the
// cells around it. Placing and removing the table (and the scan that clears it again) are
// not timed.
void BM_GridScan(benchmark::State& state) {
    Restaurant restaurant;
    int placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::BoxCollider* table = PlaceTable(restaurant, placed++);
        state.ResumeTiming();
        restaurant.grid->Scan();
        state.PauseTiming();
        RemoveTable(restaurant, *table);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridScan)->Unit(benchmark::kMillisecond);

// For comparison: every cell of the floor from scratch (the first scan, or a change of the
// grid's settings).
void BM_GridScanFull(benchmark::State& state) {
    Restaurant restaurant;
    int flip = 0;
    for (auto _ : state) {
        restaurant.grid->size.y = (flip++ % 2 == 0) ? 4.001f : 4.0f;
        restaurant.grid->Scan();
    }
    state.counters["cells"] = restaurant.grid->Map().Layout().CellCount();
}
BENCHMARK(BM_GridScanFull)->Unit(benchmark::kMillisecond);

// From one corner of the floor to the opposite one, around the counters and tables.
void BM_GridPath(benchmark::State& state) {
    Restaurant restaurant;
    engine::NavPath path;
    for (auto _ : state) {
        path = restaurant.grid->FindPath({-19, 0, -29}, {19, 0, 29});
        benchmark::DoNotOptimize(path);
    }
    state.counters["expanded"] = restaurant.grid->LastSearchExpanded();
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_GridPath)->Unit(benchmark::kMillisecond);

// The same path asked right after a purchase placed one more table and the floor was
// rescanned: the search first brings what it keeps of the floor up to date. Placing the
// table and the scans are not timed.
void BM_GridPathAfterRescan(benchmark::State& state) {
    Restaurant restaurant;
    engine::NavPath path;
    restaurant.grid->FindPath({-19, 0, -29}, {19, 0, 29});
    int placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::BoxCollider* table = PlaceTable(restaurant, placed++);
        restaurant.grid->Scan();
        state.ResumeTiming();
        path = restaurant.grid->FindPath({-19, 0, -29}, {19, 0, 29});
        benchmark::DoNotOptimize(path);
        state.PauseTiming();
        RemoveTable(restaurant, *table);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridPathAfterRescan)->Unit(benchmark::kMillisecond);

// Waiters and customers walking long routes over the floor: one frame of the world at
// 60 Hz, the agents' stepping included. Handing out a new destination (and the path search
// it brings at the next step) is not timed.
void BM_AgentsFrame(benchmark::State& state) {
    Restaurant restaurant;
    engine::Random::Seed(11);
    auto anywhere = [&restaurant] {
        for (;;) {
            const glm::vec3 at(engine::Random::Range(-19.0f, 19.0f), 0, engine::Random::Range(-29.0f, 29.0f));
            if (restaurant.grid->IsWalkable(at)) return at;
        }
    };
    std::vector<engine::NavAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        engine::Node* node = restaurant.world.CreateNode("agent");
        node->SetPosition(anywhere());
        auto* agent = node->AddComponent<engine::NavAgent>();
        agent->maxSpeed = 3.5f;
        agent->SetDestination(anywhere());
        agents.push_back(agent);
    }
    restaurant.world.Step(1.0 / 60.0);
    for (auto _ : state) {
        restaurant.world.Step(1.0 / 60.0);
        bool arrived = false;
        for (engine::NavAgent* agent : agents) arrived = arrived || agent->ReachedEndOfPath();
        if (!arrived) continue;
        state.PauseTiming();
        for (engine::NavAgent* agent : agents) {
            if (agent->ReachedEndOfPath()) agent->SetDestination(anywhere());
        }
        restaurant.world.Step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AgentsFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
