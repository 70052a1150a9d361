#include <initializer_list>
#include <optional>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RenderBounds.h"
#include "engine/physics/RenderedShape.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace {

void ExpectNear(const engine::Bounds& actual, const engine::Bounds& expected) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual.min[i], expected.min[i], 1e-5f) << "min " << i;
        EXPECT_NEAR(actual.max[i], expected.max[i], 1e-5f) << "max " << i;
    }
}

// A drawn primitive of edge lengths `size`, as the renderer's shape component reports it.
class Drawn final : public engine::Component, public engine::RenderedShape {
public:
    explicit Drawn(const glm::vec3& size) : size_(size) {}
    engine::Bounds LocalRenderBounds() const override { return engine::Bounds::FromCenterSize({0, 0, 0}, size_); }

private:
    glm::vec3 size_;
};

TEST(ColliderBounds, FollowTheNodesScaleTurnAndPlace) {
    engine::World world;
    engine::Node* spawner = world.CreateNode("spawner");
    spawner->SetPosition({10, 0, 0});
    spawner->SetLocalEulerAngles({0, 90, 0});  // local +Z becomes world +X
    spawner->SetLocalScale({2, 2, 2});
    engine::Node* linePoint = world.CreateNode("LinePoint", spawner);
    linePoint->SetLocalPosition({0, 0, 1});  // 2 m ahead of the spawner in world x
    auto* area = linePoint->AddComponent<engine::BoxCollider>();
    area->SetSize({1, 0.5f, 3});
    area->SetCenter({0, 0.25f, 0});
    ExpectNear(area->WorldBounds(), {{9, 0, -1}, {15, 1, 1}});

    auto* ball = linePoint->AddComponent<engine::SphereCollider>();
    ball->SetRadius(0.25f);
    ExpectNear(ball->WorldBounds(), {{11.5f, -0.5f, -0.5f}, {12.5f, 0.5f, 0.5f}});

    auto* lying = linePoint->AddComponent<engine::CapsuleCollider>();
    lying->SetDirection(2);  // along local z, which is world x here
    lying->SetRadius(0.25f);
    lying->SetHeight(2.0f);
    ExpectNear(lying->WorldBounds(), {{10, -0.5f, -0.5f}, {14, 0.5f, 0.5f}});
}

// Under uneven scale a capsule stretches with the node along its own axis and takes the
// larger of the other two axes' scales for its radius.
TEST(ColliderBounds, CapsuleTakesTheScaleAlongItsAxisAndTheLargerAcross) {
    struct Case {
        int direction;
        engine::Bounds expected;
    };
    engine::World world;
    engine::Node* node = world.CreateNode("stretched");
    node->SetLocalScale({1, 2, 3});
    auto* capsule = node->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.1f);
    capsule->SetHeight(10.0f);
    for (const Case& c : std::initializer_list<Case>{
             {0, {{-5, -0.3f, -0.3f}, {5, 0.3f, 0.3f}}},   // along x (scale 1), across max(2, 3)
             {1, {{-0.3f, -10, -0.3f}, {0.3f, 10, 0.3f}}},  // along y (scale 2), across max(3, 1)
             {2, {{-0.2f, -0.2f, -15}, {0.2f, 0.2f, 15}}},  // along z (scale 3), across max(1, 2)
         }) {
        capsule->SetDirection(c.direction);
        SCOPED_TRACE(c.direction);
        ExpectNear(capsule->WorldBounds(), c.expected);
    }
}

TEST(RenderBounds, GatherEveryEnabledDrawnShapeOfTheNodeAndItsActiveChildren) {
    engine::World world;
    engine::Node* money = world.CreateNode("Money");
    money->SetPosition({1, 0, 0});
    EXPECT_FALSE(engine::RenderBounds(*money).has_value());

    money->AddComponent<Drawn>(glm::vec3(0.4f, 0.02f, 0.2f));
    ExpectNear(*engine::RenderBounds(*money), {{0.8f, -0.01f, -0.1f}, {1.2f, 0.01f, 0.1f}});

    engine::Node* band = world.CreateNode("band", money);
    band->SetLocalPosition({0, 0.1f, 0});
    band->SetLocalEulerAngles({0, 90, 0});
    band->SetLocalScale({1, 1, 2});
    band->AddComponent<Drawn>(glm::vec3(0.1f, 0.1f, 0.1f));  // 0.2 m long, turned along x
    ExpectNear(*engine::RenderBounds(*money), {{0.8f, -0.01f, -0.1f}, {1.2f, 0.15f, 0.1f}});

    band->SetActive(false);
    ExpectNear(*engine::RenderBounds(*money), {{0.8f, -0.01f, -0.1f}, {1.2f, 0.01f, 0.1f}});
    money->GetComponent<Drawn>()->SetEnabled(false);
    EXPECT_FALSE(engine::RenderBounds(*money).has_value());
}

}  // namespace
