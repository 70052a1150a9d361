#include "engine/gfx/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/World.h"

namespace engine {
namespace {

// Bright confetti: the effect is a reward, so it should read as a celebration.
const glm::vec4 Confetti[] = {{1.0f, 0.82f, 0.2f, 1.0f}, {1.0f, 0.45f, 0.3f, 1.0f}, {0.35f, 0.8f, 0.45f, 1.0f},
                              {0.35f, 0.65f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

// A stateless hash to 0..1, so that a particle's path depends only on its index.
float Hash(std::uint32_t index, std::uint32_t salt) {
    std::uint32_t x = index * 0x9E3779B1u + salt * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return static_cast<float>(x & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

}  // namespace

void ParticleBurst::DescribeFields(FieldTable<ParticleBurst>& fields) {
    fields.Add("count", &ParticleBurst::count)
        .Range(0, 10000)
        .Add("lifetime", &ParticleBurst::lifetime)
        .Range(0.01, 60)
        .Add("speed", &ParticleBurst::speed)
        .Add("size", &ParticleBurst::size)
        .Add("gravity", &ParticleBurst::gravity)
        .Add("colours", &ParticleBurst::colours);
}

void ParticleBurst::OnFirstActive() {
    started_ = true;
    startTime_ = GetWorld().GetTime().gameTime;
}

float ParticleBurst::Age() const {
    return started_ ? static_cast<float>(GetWorld().GetTime().gameTime - startTime_) : -1.0f;
}

ParticleBurst::Particle ParticleBurst::ParticleAt(int index, float age, const glm::vec3& origin) const {
    const auto i = static_cast<std::uint32_t>(index);
    // Upwards in a wide cone, whatever the node's rotation: a burst from the floor.
    const float around = 6.2831853f * Hash(i, 1);
    const float tilt = 0.25f + 0.55f * Hash(i, 2);
    const float launch = speed * (0.6f + 0.8f * Hash(i, 3));
    const glm::vec3 velocity = launch * glm::vec3(std::cos(around) * tilt, 1.0f, std::sin(around) * tilt);
    const float t = std::max(age, 0.0f);
    Particle particle;
    particle.position = origin + velocity * t + glm::vec3(0, -0.5f * gravity * t * t, 0);
    const float life = lifetime > 0.0f ? std::clamp(t / lifetime, 0.0f, 1.0f) : 1.0f;
    particle.size = size * (1.0f - life * life);
    const std::size_t palette = colours.empty() ? std::size(Confetti) : colours.size();
    particle.colour = colours.empty() ? Confetti[i % palette] : colours[i % palette];
    particle.colour.a *= 1.0f - life;
    return particle;
}

}  // namespace engine
