#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

// Keeps a flag as the game's zones do, so that dispatch is part of what is measured.
class Flag final : public engine::Component {
protected:
    void OnTriggerEnter(engine::Node& other) override { inside_ = other.CompareTag("Player"); }
    void OnTriggerLeave(engine::Node& /*other*/) override { inside_ = false; }

private:
    bool inside_ = false;
};

// Zones (2 × 1 × 2 m serving zones) scattered over a 40 × 60 m floor, and characters walking
// straight lines across it at 7 m/s, wrapping at the edges: one fixed step moves every body
// 0.14 m and runs the trigger pass. `standing` more bodies and as many static colliders
// (tables, counters) stand still among them: what does not change should cost nothing.
void RunTriggerSteps(benchmark::State& state, int zoneCount, int bodyCount, int standing) {
    engine::Random::Seed(3);
    engine::World world;
    auto& physics = world.AddSystem<engine::Physics>(world);
    // Braces: the two draws in order, x first.
    auto somewhere = [] {
        return glm::vec3{engine::Random::Range(-20.0f, 20.0f), 0.0f, engine::Random::Range(-30.0f, 30.0f)};
    };
    for (int i = 0; i < zoneCount; ++i) {
        engine::Node* node = world.CreateNode("zone");
        node->SetPosition(somewhere() + glm::vec3(0, 0.5f, 0));
        auto* box = node->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({2, 1, 2});
        node->AddComponent<Flag>();
    }
    auto body = [&world](const glm::vec3& at) {
        engine::Node* node = world.CreateNode("body");
        node->SetTag("Player");
        node->SetPosition(at);
        auto* capsule = node->AddComponent<engine::CapsuleCollider>();
        capsule->SetMovingBody(true);
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        node->AddComponent<Flag>();
        return node;
    };
    struct Walker {
        engine::Node* node;
        glm::vec3 step;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < bodyCount; ++i) {
        engine::Node* node = body(somewhere());
        const float angle = engine::Random::Range(0.0f, 6.2831853f);
        walkers.push_back(
            {node, glm::vec3(std::cos(angle), 0, std::sin(angle)) * (7.0f * engine::Time::FixedDeltaTime)});
    }
    for (int i = 0; i < standing; ++i) {
        body(somewhere());
        world.CreateNode("table")->AddComponent<engine::BoxCollider>()->GetNode()->SetPosition(somewhere());
    }
    world.Step(0);  // everything starts
    auto wrap = [](float value, float half) {
        return value > half ? value - 2 * half : (value < -half ? value + 2 * half : value);
    };
    for (auto _ : state) {
        for (Walker& walker : walkers) {
            glm::vec3 p = walker.node->Position() + walker.step;
            walker.node->SetPosition({wrap(p.x, 20.0f), 0, wrap(p.z, 30.0f)});
        }
        physics.StepTriggers();
    }
    state.counters["contacts"] = static_cast<double>(physics.ContactCount());
}

void BM_TriggerStep(benchmark::State& state) {
    RunTriggerSteps(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
}
BENCHMARK(BM_TriggerStep)->Args({200, 50})->Unit(benchmark::kMicrosecond);

// The same walkers among 200 standing bodies and 200 static colliders.
void BM_TriggerStepAmongStill(benchmark::State& state) {
    RunTriggerSteps(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
}
BENCHMARK(BM_TriggerStepAmongStill)->Args({200, 50, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
