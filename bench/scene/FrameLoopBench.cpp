#include <benchmark/benchmark.h>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

// One running task and one tween per node, as a busy restaurant has: items hopping onto
// stacks while their owners wait on short timers.
class Busy final : public engine::Component {
protected:
    void OnFirstActive() override { StartTask(Loop()); }
    void Update() override { ++updates_; }

private:
    engine::Task Loop() {
        for (;;) {
            const float height = static_cast<float>(updates_ % 7) * 0.05f;
            GetWorld().Tweens().LocalJump(*GetNode(), {0, height, 0}, 1.0f, 1, 0.3f).SetLoops(-1, engine::LoopType::Yoyo);
            co_await engine::WaitSeconds{0.1};
            GetWorld().Tweens().Kill(*GetNode());
        }
    }
    int updates_ = 0;
};

void BM_FrameLoop(benchmark::State& state) {
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateNode("busy")->AddComponent<Busy>();
    for (int i = 0; i < 10; ++i) world.Step(1.0 / 60.0);  // everyone started, steady state
    for (auto _ : state) world.Step(1.0 / 60.0);
    state.counters["nodes"] = static_cast<double>(world.NodeCount());
    state.counters["tweens"] = static_cast<double>(world.Tweens().ActiveCount());
}
BENCHMARK(BM_FrameLoop)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
