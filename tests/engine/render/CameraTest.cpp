/*
 * Checks how a camera maps world points to screen pixels and back, against results worked out by
 * hand. Most tests share a rig with round numbers, and some turn its node to show that the camera
 * takes its pose from there. Pixels count from the bottom left, and the third screen component is
 * depth along the view. One test needs no rig and covers the choice of a world's main camera.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace {

constexpr float Tolerance = 1e-3f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, Tolerance);
    EXPECT_NEAR(actual.y, expected.y, Tolerance);
    EXPECT_NEAR(actual.z, expected.z, Tolerance);
}

// A 90-degree camera at (0, 10, -10) looking along +Z on a 1000 x 500 screen: at depth d
// the view spans y ± d and x ± 2d.
struct Rig {
    engine::World world;
    engine::Camera* camera = nullptr;
    Rig() {
        world.SetScreenSize({1000, 500});
        engine::Node* node = world.CreateNode("Camera");
        node->SetPosition({0, 10, -10});
        camera = node->AddComponent<engine::Camera>();
        camera->SetFieldOfView(90.0f);
    }
};

TEST(Camera, ProjectsKnownWorldPointsToPixels) {
    Rig rig;
    EXPECT_FLOAT_EQ(rig.camera->Aspect(), 2.0f);
    struct Case { glm::vec3 world; glm::vec3 screen; };
    // For (10, 15, 10) the depth is 10 + 10 = 20, so the view reaches 40 sideways and 20 up. 10 /
    // 40 and 5 / 20 are both a quarter, giving 500 + 125 = 625 and 250 + 62.5 = 312.5.
    for (auto [world, screen] : std::initializer_list<Case>{
             {{0, 10, 0}, {500, 250, 10}},        // straight ahead: the centre
             {{0, 20, 0}, {500, 500, 10}},        // the top edge
             {{-20, 0, 0}, {0, 0, 10}},           // the bottom-left corner
             {{10, 15, 10}, {625, 312.5f, 20}},   // further away, a quarter of the way out
             {{0, 10, -20}, {500, 250, -10}}}) {  // behind: negative depth
        ExpectNear(rig.camera->WorldToScreenPoint(world), screen);
    }
}

TEST(Camera, ProjectionFollowsTheNodesTurn) {
    Rig rig;
    rig.camera->GetNode()->SetLocalEulerAngles({0, 90, 0});  // now looking along +X
    // At depth 5 the view reaches 10 sideways, so the second point, 5 to the left, lands half of
    // the 500-pixel half-width from the centre.
    ExpectNear(rig.camera->WorldToScreenPoint({5, 10, -10}), {500, 250, 5});
    // Facing +X, world +Z lies to the left.
    ExpectNear(rig.camera->WorldToScreenPoint({5, 10, -5}), {500 - 250, 250, 5});
}

TEST(Camera, ScreenRaysLeadBackToThePointsThatProjectThere) {
    Rig rig;
    rig.camera->GetNode()->SetLocalEulerAngles({30, 20, 0});
    for (const glm::vec2 pixel : {glm::vec2(500, 250), glm::vec2(0, 0), glm::vec2(1000, 500), glm::vec2(123, 456)}) {
        const engine::Ray ray = rig.camera->ScreenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Depth is not compared with 7: along a slanted ray, distance and depth differ.
        const glm::vec3 screen = rig.camera->WorldToScreenPoint(ray.At(7.0f));
        EXPECT_NEAR(screen.x, pixel.x, Tolerance);
        EXPECT_NEAR(screen.y, pixel.y, Tolerance);
    }
    const engine::Ray centre = rig.camera->ScreenPointToRay({500, 250});
    ExpectNear(centre.origin, rig.camera->GetNode()->Position() + rig.camera->GetNode()->Forward() * rig.camera->NearPlane());
}

TEST(Camera, TheMainCameraIsTheTaggedOneElseTheFirst) {
    engine::World world;
    EXPECT_EQ(engine::Camera::Main(world), nullptr);
    auto* first = world.CreateNode("A")->AddComponent<engine::Camera>();
    auto* tagged = world.CreateNode("B")->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::Main(world), first);
    tagged->GetNode()->SetTag(engine::Camera::MainCameraTag);
    EXPECT_EQ(engine::Camera::Main(world), tagged);
    // Switching off the tagged camera's node must take it out of the search, so the answer falls
    // back to the first.
    tagged->GetNode()->SetActive(false);
    EXPECT_EQ(engine::Camera::Main(world), first);
}

TEST(Camera, MatricesAgreeWithTheProjection) {
    Rig rig;
    rig.camera->GetNode()->SetLocalEulerAngles({10, -40, 5});
    const glm::vec3 world(3, 4, 12);
    // Clip w carries the depth. Dividing by it gives -1 to 1 across the screen, which the next
    // line shifts to 0 to 1 and scales to pixels.
    const glm::vec4 clip = rig.camera->ProjectionMatrix() * rig.camera->ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec2 pixel((clip.x / clip.w * 0.5f + 0.5f) * 1000.0f, (clip.y / clip.w * 0.5f + 0.5f) * 500.0f);
    const glm::vec3 screen = rig.camera->WorldToScreenPoint(world);
    EXPECT_NEAR(pixel.x, screen.x, Tolerance);
    EXPECT_NEAR(pixel.y, screen.y, Tolerance);
    EXPECT_NEAR(clip.w, screen.z, Tolerance);
}

}  // namespace
