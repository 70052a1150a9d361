#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace testing_support {

/// Writes "<node> enter <other>" / "<node> leave <other>" into a shared journal.
class TriggerJournal final : public engine::Component {
public:
    explicit TriggerJournal(std::vector<std::string>& journal) : journal_(journal) {}
    std::function<void(engine::Node&)> onEnter;
    std::function<void(engine::Node&)> onLeave;

protected:
    void OnTriggerEnter(engine::Node& other) override {
        journal_.push_back(GetNode()->Name() + " enter " + other.Name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerLeave(engine::Node& other) override {
        journal_.push_back(GetNode()->Name() + " leave " + other.Name() + " (" + other.Tag() + ")");
        if (onLeave) onLeave(other);
    }

private:
    std::vector<std::string>& journal_;
};

/// A world with physics and helpers that place journalled zones and bodies. The journal is
/// declared first so that it outlives the world, whose teardown may still write to it.
struct TriggerScene {
    std::vector<std::string> journal;
    engine::World world;
    engine::Physics& physics = world.AddSystem<engine::Physics>(world);

    /// One fixed step, nothing else pending.
    void Step() { world.Step(engine::Time::FixedDeltaTime); }

    engine::Node* Zone(const std::string& name, const glm::vec3& position, const glm::vec3& size = glm::vec3(2.0f)) {
        engine::Node* node = world.CreateNode(name);
        node->SetPosition(position);
        auto* box = node->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize(size);
        node->AddComponent<TriggerJournal>(journal);
        return node;
    }

    /// A standing character: a capsule 1.8 m tall, 0.4 m in radius, feet at `position`.
    engine::Node* Body(const std::string& name, const glm::vec3& position, const std::string& tag = "Player") {
        engine::Node* node = world.CreateNode(name);
        node->SetTag(tag);
        node->SetPosition(position);
        auto* capsule = node->AddComponent<engine::CapsuleCollider>();
        capsule->SetMovingBody(true);
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0.0f, 0.9f, 0.0f});
        node->AddComponent<TriggerJournal>(journal);
        return node;
    }

    /// The journal lines written since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        lines.swap(journal);
        return lines;
    }
};

}  // namespace testing_support
