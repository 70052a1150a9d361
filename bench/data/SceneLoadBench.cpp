/*
 * Times the two halves of loading a scene: parsing JSON text into a SceneAsset, and instantiating
 * the parsed asset or a single template into a World. Parsing needs the component registry and the
 * templates, which are built on first use and then shared by the benchmarks. Those that
 * instantiate parse or look up their input once, before the timed loop, and skip with an error if
 * it is absent. Each round then destroys what it made and steps the world, so that rounds start
 * alike.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "bench/data/AllocationCount.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneAsset.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace {

const std::string Assets = std::string(PIZZERIA_SOURCE_DIR) + "/assets";

const engine::ComponentRegistry& Registry() {
    // The assets name the game's components too.
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        RegisterGameComponents(made);
        return made;
    }();
    return registry;
}

// Loaded once, against the registry, which must therefore exist first. The collected errors go no
// further than this function; the benchmarks that instantiate test for a missing scene or template
// themselves.
const engine::GameData& Data() {
    static const engine::GameData data = [] {
        std::vector<engine::LoadError> errors;
        return engine::GameData::Load(Assets, Registry(), errors);
    }();
    return data;
}

std::string SampleText() {
    std::string text;
    std::string why;
    engine::ReadTextFile(Assets + "/scenes/sample.json", text, why);
    return text;
}

// A level of `tables` table instances in rows, each with a waiter node that refers to it.
std::string GeneratedLevel(int tables) {
    std::string text = R"({"type": "scene", "nodes": [)";
    for (int i = 0; i < tables; ++i) {
        const std::string name = "Table " + std::to_string(i);
        // Each round appends two nodes: a Table instance with one colour overridden, and a plain
        // node with a box and a trigger collider. Only the first round omits the leading comma,
        // which keeps the array valid JSON. Tables stand ten to a row, 3 apart: table 23 gets x =
        // 23 % 10 * 3 = 9 and z = 23 / 10 * 3 = 6.
        text += (i ? "," : "") + std::string(R"({"instance": "Table", "name": ")") + name + R"(", "position": [)" +
                std::to_string(i % 10 * 3) + ", 0, " + std::to_string(i / 10 * 3) +
                R"(], "overrides": [{"node": "Pizza/Topping", "component": "Renderable", "fields": {"colour": "#F2D24B"}}]},)" +
                R"({"name": "Spot )" + std::to_string(i) + R"(", "components": [{"type": "Renderable", "fields": {"shape": "Box", "size": [0.2, 0.2, 0.2]}},
                   {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "isTrigger": true}}]})";
    }
    return text + "]}";
}

void ParseSample(benchmark::State& state) {
    const std::string text = SampleText();
    for (auto _ : state) {
        auto result = engine::SceneAsset::Parse(text, "sample.json", Registry(), Data().templates);
        // Keeps the compiler from dropping a parse whose result is otherwise unused. The result is
        // destroyed at the end of each round, so freeing it is part of the time.
        benchmark::DoNotOptimize(result.scene);
    }
}
BENCHMARK(ParseSample)->Unit(benchmark::kMicrosecond);

void InstantiateSample(benchmark::State& state) {
    auto scene = engine::SceneAsset::Parse(SampleText(), "sample.json", Registry(), Data().templates).scene;
    if (!scene) {
        state.SkipWithError("the sample scene does not load; run pizzeria check-scene on it");
        return;
    }
    engine::World world;
    for (auto _ : state) {
        scene->Instantiate(world);
        world.UnloadScene();
        // A step of no game time, which frees what the unload destroyed. Unloading and this step
        // are timed here, unlike in InstantiateLevel.
        world.Step(0.0);
    }
}
BENCHMARK(InstantiateSample)->Unit(benchmark::kMicrosecond);

void ParseLevel(benchmark::State& state) {
    const std::string text = GeneratedLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = engine::SceneAsset::Parse(text, "level.json", Registry(), Data().templates);
        benchmark::DoNotOptimize(result.scene);
    }
    // Lets the report give bytes of JSON per second, which can be compared between the two level
    // sizes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// The argument counts tables, so the level has twice as many top-level nodes: 200 and 2000.
BENCHMARK(ParseLevel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void InstantiateLevel(benchmark::State& state) {
    auto scene = engine::SceneAsset::Parse(GeneratedLevel(static_cast<int>(state.range(0))), "level.json", Registry(), Data().templates).scene;
    if (!scene) {
        state.SkipWithError("the generated level does not load (is the Table template valid?)");
        return;
    }
    engine::World world;
    for (auto _ : state) {
        scene->Instantiate(world);
        // Only Instantiate is timed; the clean-up must still happen each round, or the levels
        // would pile up in the world.
        state.PauseTiming();
        world.UnloadScene();
        world.Step(0.0);
        state.ResumeTiming();
    }
}
BENCHMARK(InstantiateLevel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void InstantiateTemplate(benchmark::State& state) {
    const auto pizza = Data().templates->Find("Pizza");
    if (!pizza) {
        state.SkipWithError("no Pizza template in the assets");
        return;
    }
    engine::World world;
    for (auto _ : state) {
        // The quaternion takes w first, so this is no rotation.
        engine::Node* node = world.Instantiate(*pizza, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
        world.DestroyImmediate(node);
        world.Step(0.0);
    }
}
BENCHMARK(InstantiateTemplate)->Unit(benchmark::kMicrosecond);

// The shipped templates made during play, under a parent as the game makes them (a customer
// under its spawner every few seconds, a pizza under its machine), with the allocations
// one instantiation takes.
void InstantiateShipped(benchmark::State& state, const char* name) {
    const auto shipped = Data().templates->Find(name);
    if (!shipped) {
        state.SkipWithError("a template the game makes during play is missing from the assets");
        return;
    }
    engine::World world;
    // Made once outside the loop, and kept while each round's child is destroyed.
    engine::Node* parent = world.CreateNode("Maker");
    long made = 0;
    for (auto _ : state) {
        // The count covers the whole program and never resets, so the difference across the call
        // gives the allocations made during it.
        const long before = AllocationCount();
        engine::Node* node = world.Instantiate(*shipped, parent);
        made += AllocationCount() - before;
        state.PauseTiming();
        world.DestroyImmediate(node);
        world.Step(0.0);
        state.ResumeTiming();
    }
    // Divided by the iterations when reported: 5000 allocations over 100 rounds show as 50.
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(InstantiateShipped, Customer, "Customer")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(InstantiateShipped, Pizza, "Pizza")->Unit(benchmark::kMicrosecond);

}  // namespace
