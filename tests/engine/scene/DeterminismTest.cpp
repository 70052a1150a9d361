/*
 * Runs the same random, busy world several times and compares a hash of everything that moved.
 * Each run seeds the shared random generator, fills a new world and folds node positions and the
 * node count into the hash after each frame. Equal seeds must give equal hashes, and different
 * seeds different ones.
 */
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

// Wanders on random hops driven by a task, tweens and a per-frame drift: every engine
// mechanism that could leak nondeterminism into a run.
class Wanderer : public engine::Component {
protected:
    void OnFirstActive() override { StartTask(Wander()); }
    void Update() override {
        GetNode()->SetLocalPosition(GetNode()->LocalPosition() + glm::vec3(0, 0, 0.01f * GetWorld().GetTime().deltaTime));
    }

private:
    engine::Task Wander() {
        for (;;) {
            const glm::vec3 hop(engine::Random::Range(-5.0f, 5.0f), 0, engine::Random::Range(-5.0f, 5.0f));
            GetWorld().Tweens().LocalJump(*GetNode(), hop, 1.0f, 1, engine::Random::Range(0.2f, 0.6f));
            // The loop has no exit of its own; this wait is what hands control back to the world
            // each round.
            co_await engine::WaitSeconds{engine::Random::Range(0.1f, 0.9f)};
            if (engine::Random::Range(0, 10) == 0) GetWorld().Destroy(GetNode());
        }
    }
};

std::uint64_t RunAndHash(std::uint64_t seed) {
    // The generator outlives the run, so it must be seeded before anything draws from it.
    engine::Random::Seed(seed);
    engine::World world;
    for (int i = 0; i < 50; ++i) world.CreateNode("w")->AddComponent<Wanderer>();
    std::uint64_t hash = 1469598103934665603ULL;
    for (int frame = 0; frame < 1200; ++frame) {
        world.Step(1.0 / 60.0);
        for (engine::Node* node : world.Roots()) {
            const glm::vec3 p = node->LocalPosition();
            std::uint32_t bits[3];
            // Hashing the raw bits makes even a difference in a float's last bit count.
            std::memcpy(bits, &p, sizeof bits);
            for (std::uint32_t b : bits) hash = (hash ^ b) * 1099511628211ULL;
        }
        hash = (hash ^ static_cast<std::uint64_t>(world.NodeCount())) * 1099511628211ULL;
    }
    return hash;
}

TEST(Determinism, SameSeedAndDeltasReplayBitForBit) {
    EXPECT_EQ(RunAndHash(42), RunAndHash(42));
    EXPECT_NE(RunAndHash(42), RunAndHash(43));
}

}  // namespace
