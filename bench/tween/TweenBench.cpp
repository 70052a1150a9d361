#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/World.h"

namespace {

constexpr double Frame = 1.0 / 60.0;

// A world with `count` props, each moving, hopping or swelling with a looping tween, as the
// restaurant's floor does; the durations differ so that the loops end in different frames.
struct Props {
    explicit Props(engine::World& world, int count) {
        for (int i = 0; i < count; ++i) {
            engine::Node* node = world.CreateNode("prop");
            const float seconds = 0.3f + 0.013f * static_cast<float>(i);
            const glm::vec3 aside(0.5f, 0.0f, 0.0f);
            switch (i % 3) {
                case 0: world.Tweens().Move(*node, aside, seconds).SetLoops(-1); break;
                case 1: world.Tweens().Jump(*node, aside, 0.5f, 1, seconds).SetLoops(-1); break;
                default: world.Tweens().Scale(*node, 1.5f, seconds).SetLoops(-1); break;
            }
            nodes.push_back(node);
        }
    }
    std::vector<engine::Node*> nodes;
};

// One frame of the tweens alone: every prop's tween advances and shows itself.
void BM_TweenStep(benchmark::State& state) {
    engine::World world;
    Props props(world, static_cast<int>(state.range(0)));
    world.Step(Frame);
    for (auto _ : state) world.Tweens().Step();
    state.counters["tweens"] = static_cast<double>(world.Tweens().ActiveCount());
}
BENCHMARK(BM_TweenStep)->Arg(40)->Arg(400);

// An item handed over: its tweens killed and a hop onto the next stack started, among the
// props' running tweens; a frame passes every eight hand-overs, which lets the killed go.
void BM_HandOver(benchmark::State& state) {
    engine::World world;
    Props props(world, static_cast<int>(state.range(0)));
    std::vector<engine::Node*> items;
    for (int i = 0; i < 8; ++i) items.push_back(world.CreateNode("item"));
    world.Step(Frame);
    int handed = 0;
    for (auto _ : state) {
        engine::Node& item = *items[static_cast<std::size_t>(handed % 8)];
        world.Tweens().Kill(item);
        world.Tweens().LocalJump(item, {0.0f, 0.1f, 0.0f}, 1.0f, 1, 0.3f).SetEase(engine::Ease::Linear);
        if (++handed % 8 == 0) world.Tweens().Step();
    }
}
BENCHMARK(BM_HandOver)->Arg(40)->Arg(400);

}  // namespace
