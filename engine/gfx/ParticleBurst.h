#pragma once
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {

/// A short burst of small coloured quads that fly out of the node when it first becomes
/// active, fall back and fade: the effect where something appears (a purchased item).
/// Nothing is simulated: each particle's place follows from its age, so a burst costs
/// nothing when nobody draws it and replays the same way for the same node.
class ParticleBurst final : public Component {
public:
    /// Scene-set fields: count, lifetime, speed, size, gravity, colours.
    static void DescribeFields(FieldTable<ParticleBurst>& fields);

    /// Number of particles; at most 512 are drawn.
    int count = 40;
    /// Seconds from the start until a particle has faded out.
    float lifetime = 1.2f;
    /// Launch speed, metres per second (each particle varies it by +-40 %).
    float speed = 4.0f;
    /// Edge of one quad at its start, metres; it shrinks to nothing over its life.
    float size = 0.16f;
    /// Downward acceleration, metres per second squared.
    float gravity = 9.0f;
    /// The particles' colours, picked in turn; empty gives the default confetti.
    std::vector<glm::vec4> colours;

    /// One particle as drawn.
    struct Particle {
        glm::vec3 position;
        float size;
        glm::vec4 colour;
    };
    /// Game seconds since the burst started; negative before its first activation.
    float Age() const;
    /// Whether any particle is still visible.
    bool Alive() const { return started_ && Age() < lifetime; }
    /// Particle `index` (0..count-1) at `age` seconds, relative to `origin` (world).
    Particle ParticleAt(int index, float age, const glm::vec3& origin) const;

protected:
    void OnFirstActive() override;

private:
    bool started_ = false;
    double startTime_ = 0.0;
};

}  // namespace engine
