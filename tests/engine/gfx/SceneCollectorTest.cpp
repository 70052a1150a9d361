/*
 * Builds small worlds of nodes in code, runs the scene collector over them and checks the draw
 * list that comes out: shapes sorted by kind, fitted models, skinned characters, floor shadows,
 * world labels and particles. The fixture supplies a world that already has a camera, a helper
 * that adds shapes and a helper that collects into one shared list. A test sets up its nodes,
 * steps the world where time matters, collects, and then compares the entries with numbers worked
 * out from the sizes and positions it chose.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/Rotation.h"
#include "engine/gfx/ParticleBurst.h"
#include "engine/gfx/ModelLibrary.h"
#include "engine/gfx/SceneCollector.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace {

using engine::PrimitiveShape;

// The draw list keeps one list per shape kind and is indexed by the enumerator's value, hence the
// casts.
constexpr auto BoxIndex = static_cast<std::size_t>(PrimitiveShape::Box);
constexpr auto SphereIndex = static_cast<std::size_t>(PrimitiveShape::Sphere);
constexpr auto CapsuleIndex = static_cast<std::size_t>(PrimitiveShape::Capsule);
constexpr auto PlaneIndex = static_cast<std::size_t>(PrimitiveShape::Plane);

// gtest builds a new fixture for each test, so the world and the draw list start fresh and no test
// sees another's nodes.
class SceneCollectorTest : public ::testing::Test {
protected:
    // The camera is part of the fixture because a world without one yields an empty list, which
    // would let the "nothing is drawn" checks pass for the wrong reason.
    SceneCollectorTest() {
        world.SetScreenSize({540, 960});
        engine::Node* eye = world.CreateNode("Main Camera");
        eye->SetTag(engine::Camera::MainCameraTag);
        eye->SetPosition({0, 9, -8});
        eye->SetRotation(engine::EulerToRotation({50, 0, 0}));
        eye->AddComponent<engine::Camera>();
    }

    // The position is local, so with a parent it is an offset from that parent. The renderable is
    // returned so that a test can set what the parameters leave out, such as its centre or model,
    // or reach its node.
    engine::Renderable* Shape(const std::string& name, PrimitiveShape shape, glm::vec3 size, glm::vec3 position,
                              engine::Node* parent = nullptr, glm::vec4 colour = glm::vec4(1.0f)) {
        engine::Node* node = world.CreateNode(name, parent);
        node->SetLocalPosition(position);
        auto* renderable = node->AddComponent<engine::Renderable>();
        renderable->shape = shape;
        renderable->size = size;
        renderable->SetColour(colour);
        return renderable;
    }

    // Returns a reference to the fixture's own list, so a later call changes what an earlier
    // result shows. No model library is passed; tests that need one call the collector themselves.
    const engine::SceneDrawList& Collect() {
        collector.Collect(world, drawn);
        return drawn;
    }

    engine::World world;
    engine::SceneCollector collector;
    engine::SceneDrawList drawn;
};

// Takes a point of the unit shape, whose faces lie at 0.5 from its middle, into the world. The w
// of 1 makes the matrix's translation count.
glm::vec3 Corner(const engine::ShapeInstance& instance, glm::vec3 unit) {
    return glm::vec3(instance.model * glm::vec4(unit, 1.0f));
}

TEST_F(SceneCollectorTest, ShapesGoToTheirKindWithTheirPlacementSizeAndColour) {
    // The centre offset moves the box within its node. Its far corner is at x 1 + 2/2 = 2, y 0 +
    // 0.5 + 1/2 = 1 and z 2 + 4/2 = 4.
    Shape("box", PrimitiveShape::Box, {2, 1, 4}, {1, 0, 2}, nullptr, {1, 0, 0, 1})->center = {0, 0.5f, 0};
    Shape("ball", PrimitiveShape::Sphere, {0.5f, 9, 9}, {0, 1, 0});
    Shape("pill", PrimitiveShape::Capsule, {0.5f, 1.5f, 0.5f}, {0, 0, 0});
    Shape("glass", PrimitiveShape::Box, {1, 1, 1}, {0, 0, 0}, nullptr, {1, 1, 1, 0.5f});
    Shape("group", PrimitiveShape::Composite, {1, 1, 1}, {0, 0, 0});
    const engine::SceneDrawList& list = Collect();
    ASSERT_TRUE(list.hasCamera);
    ASSERT_EQ(list.opaque[BoxIndex].size(), 1u);
    const engine::ShapeInstance& box = list.opaque[BoxIndex][0];
    EXPECT_EQ(box.colour, glm::vec4(1, 0, 0, 1));
    const glm::vec3 corner = Corner(box, {0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(corner.x, 2.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.z, 4.0f, 1e-5f);
    // A sphere is as wide as its x size every way.
    ASSERT_EQ(list.opaque[SphereIndex].size(), 1u);
    // The top is at 1 + 0.5/2 = 1.25; had the y size of 9 counted, it would be at 5.5.
    EXPECT_NEAR(Corner(list.opaque[SphereIndex][0], {0, 0.5f, 0}).y, 1.25f, 1e-5f);
    // A capsule keeps round caps: the unit sphere scaled by its diameter, stretched apart.
    ASSERT_EQ(list.opaque[CapsuleIndex].size(), 1u);
    // The stretch is the height less the diameter: 1.5 - 0.5 = 1.
    EXPECT_NEAR(list.opaque[CapsuleIndex][0].stretch, 1.0f, 1e-5f);
    // The glass box has alpha 0.5, which puts it in the transparent list and leaves the opaque box
    // list with one entry.
    EXPECT_EQ(list.transparent[BoxIndex].size(), 1u);
    // Box, ball, pill and glass. The composite only groups other nodes and adds no shape.
    EXPECT_EQ(list.ShapeCount(), 4u);
}

// Each shape here is hidden for a different reason, so a count above zero means that at least one
// of those reasons is ignored.
TEST_F(SceneCollectorTest, HiddenShapesAreNotDrawn) {
    Shape("inactive", PrimitiveShape::Box, {1, 1, 1}, {0, 0, 0})->GetNode()->SetActive(false);
    Shape("disabled", PrimitiveShape::Box, {1, 1, 1}, {0, 0, 0})->SetEnabled(false);
    Shape("unscaled", PrimitiveShape::Box, {1, 1, 1}, {0, 0, 0})->GetNode()->SetLocalScale(glm::vec3(0.0f));
    // With alpha 0 the shape is left out altogether instead of joining the transparent list, which
    // the count includes.
    Shape("clear", PrimitiveShape::Box, {1, 1, 1}, {0, 0, 0}, nullptr, {1, 1, 1, 0});
    // What lies under a canvas belongs to the screen interface, so the scene must skip it even
    // though it is a plain box.
    engine::Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<engine::Canvas>();
    Shape("on screen", PrimitiveShape::Box, {1, 1, 1}, {0, 0, 0}, canvas);
    // The inner call makes the parent first, then the chain climbs from the child back to it and
    // switches it off. The child itself stays active, so only its ancestor can hide it.
    Shape("under inactive", PrimitiveShape::Box, {1, 1, 1}, {0, 0, 0},
          Shape("parent", PrimitiveShape::Composite, {1, 1, 1}, {0, 0, 0})->GetNode())
        ->GetNode()
        ->Parent()
        ->SetActive(false);
    EXPECT_EQ(Collect().ShapeCount(), 0u);
}

const engine::ModelLibrary& ShippedModels() {
    // Loaded on the first call and then shared by the tests that use it, since reading the models
    // from disk is needed once only.
    static const engine::ModelLibrary library =
        engine::ModelLibrary::LoadFolder(std::string(PIZZERIA_SOURCE_DIR) + "/assets/models");
    return library;
}

TEST_F(SceneCollectorTest, AModelIsFittedIntoItsBoxAndListedWithItsKindElseDrawnAsThatBox) {
    const engine::ModelLibrary& models = ShippedModels();
    engine::Renderable* pizza = Shape("pizza", PrimitiveShape::Model, {1.0f, 0.1f, 1.0f}, {1, 2, 3});
    pizza->model = "pizza";
    pizza->center = {0, 0.05f, 0};
    Shape("unknown", PrimitiveShape::Model, {1, 1, 1}, {0, 0, 0})->model = "no such model";
    engine::SceneDrawList list;
    collector.Collect(world, list, &models);
    // The model lists run parallel to the library: the index found by name picks both the model
    // and its list of instances.
    const auto index = static_cast<std::size_t>(models.Find("pizza"));
    ASSERT_EQ(list.models.size(), models.Count());
    ASSERT_EQ(list.models[index].size(), 1u);
    EXPECT_EQ(list.ModelCount(), 1u);
    EXPECT_EQ(list.opaque[BoxIndex].size(), 1u) << "a model the library lacks shows as its box";
    const engine::Model& model = models.At(index);
    const glm::mat4& placed = list.models[index][0].model;
    // The box is centred at (1, 2.05, 3) with size (1, 0.1, 1), so it runs from (0.5, 2.0, 2.5) to
    // (1.5, 2.1, 3.5). The model's own bounds must land on those corners.
    const glm::vec3 low(placed * glm::vec4(model.boundsMin, 1.0f));
    const glm::vec3 high(placed * glm::vec4(model.boundsMax, 1.0f));
    EXPECT_NEAR(glm::distance(low, glm::vec3(0.5f, 2.0f, 2.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(high, glm::vec3(1.5f, 2.1f, 3.5f)), 0.0f, 1e-4f);

    engine::SceneDrawList bare;
    collector.Collect(world, bare);
    EXPECT_EQ(bare.opaque[BoxIndex].size(), 2u) << "without a library every model is its box";
}

TEST_F(SceneCollectorTest, ACharacterIsPosedByTheClipOfTheAnimatorAboveIt) {
    const engine::ModelLibrary& models = ShippedModels();
    // The animator sits on the parent and the model on its child, so the collector has to look up
    // the tree to find the pose.
    engine::Node* chef = world.CreateNode("chef");
    auto* animator = chef->AddComponent<engine::Animator>();
    animator->SetClips({"idle", "run"});
    engine::Renderable* body = Shape("body", PrimitiveShape::Model, {0.7f, 2.0f, 0.6f}, {0, 0, 0}, chef);
    body->model = "chef";
    body->center = {0, 1.0f, 0};
    body->SetColour({0.2f, 0.4f, 0.6f, 1.0f});
    const auto joints = models.At(static_cast<std::size_t>(models.Find("chef"))).joints.size();

    engine::SceneDrawList list;
    // The lambda returns a copy of the matrices. That matters below, where an early pose must
    // survive the next collection into the same list.
    const auto posed = [&] {
        collector.Collect(world, list, &models);
        EXPECT_EQ(list.skinned.size(), 1u);
        EXPECT_EQ(list.jointMatrices.size(), joints);
        return list.jointMatrices;
    };
    // Before the animator first runs, the rest pose: every skin matrix is the identity.
    for (const glm::mat4& m : posed())
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(glm::distance(m[c], glm::mat4(1.0f)[c]), 0.0f, 1e-4f);
    EXPECT_EQ(list.skinned[0].instance.tint, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));

    // Set before the steps, so both samples are taken in this state. Comparing two moments of it,
    // not one with the rest pose, shows motion that goes on.
    animator->SetInteger("state", 1);
    world.Step(0.1);
    const std::vector<glm::mat4> early = posed();
    world.Step(0.1);
    const std::vector<glm::mat4> later = posed();
    float moved = 0.0f;
    // The fourth column of a matrix is its translation. The largest shift of any joint counts, as
    // some joints may hardly move.
    for (std::size_t j = 0; j < joints; ++j) moved = std::max(moved, glm::distance(early[j][3], later[j][3]));
    EXPECT_GT(moved, 0.01f) << "running limbs move from frame to frame";
}

TEST_F(SceneCollectorTest, CharactersAndItemsCastOneShadowOnTheFloorBelowThem) {
    Shape("floor", PrimitiveShape::Plane, {10, 0, 10}, {0, 0.5f, 0});
    engine::Node* chef = world.CreateNode("chef");
    chef->SetLocalPosition({2, 0.5f, 1});
    chef->AddComponent<engine::Animator>();
    Shape("body", PrimitiveShape::Capsule, {0.6f, 1.8f, 0.6f}, {0, 0.9f, 0}, chef);
    // The table's underside is at 1.3 - 0.4 = 0.9, which is 0.4 above the floor, while the chef's
    // body reaches down to 0.5 + 0.9 - 0.9 = 0.5, right on it.
    engine::Node* table = Shape("table", PrimitiveShape::Box, {1.6f, 0.8f, 1}, {-2, 1.3f, 0})->GetNode();
    // A child of the table, so it must not add a second shadow to the table's.
    Shape("pizza on the table", PrimitiveShape::Cylinder, {0.5f, 0.05f, 0.5f}, {0, 0.45f, 0}, table);
    // Three shapes that cast none: a patch 2 cm thick lying on the floor, a wall 9 m wide, and a
    // balloon whose underside is 8 m above the floor.
    Shape("floor patch", PrimitiveShape::Box, {2, 0.02f, 2}, {0, 0.51f, 3});
    Shape("wall", PrimitiveShape::Box, {9, 3, 0.2f}, {0, 2, 5});
    Shape("balloon far up", PrimitiveShape::Sphere, {1, 1, 1}, {0, 9, 0});
    const engine::SceneDrawList& list = Collect();
    ASSERT_EQ(list.shadows.size(), 2u);
    const engine::ShadowInstance& chefShadow = list.shadows[0];
    EXPECT_NEAR(chefShadow.centre.x, 2.0f, 1e-4f);
    EXPECT_NEAR(chefShadow.centre.z, 1.0f, 1e-4f);
    EXPECT_NEAR(chefShadow.centre.y, 0.5f, 0.03f);
    // Wider than the body, whose own radius is 0.3.
    EXPECT_GT(chefShadow.radii.x, 0.3f);
    EXPECT_GT(chefShadow.alpha, 0.1f);
    const engine::ShadowInstance& tableShadow = list.shadows[1];
    EXPECT_NEAR(tableShadow.centre.x, -2.0f, 1e-4f);
    // The second radius runs along z: the table is 1.6 wide in x but 1 deep.
    EXPECT_GT(tableShadow.radii.x, tableShadow.radii.y);
    // Standing higher above the floor fades a shadow.
    EXPECT_LT(tableShadow.alpha, chefShadow.alpha);
}

TEST_F(SceneCollectorTest, ImagesAndTextsOutsideCanvasesBecomeWorldLabels) {
    engine::Node* label = world.CreateNode("price");
    label->SetLocalPosition({1, 2, 3});
    label->SetLocalScale(glm::vec3(0.01f));
    label->AddComponent<engine::Text>()->text = "$100";
    engine::Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // The text under the canvas must not become a label, so only the price is expected.
    world.CreateNode("money", canvas)->AddComponent<engine::Text>()->text = "0";
    const engine::SceneDrawList& list = Collect();
    ASSERT_EQ(list.labels.size(), 1u);
    EXPECT_NEAR(glm::distance(list.labels[0].position, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    // The node's scale sets the label's size: at 0.01 one layout unit is a centimetre.
    EXPECT_NEAR(list.labels[0].metresPerUnit, 0.01f, 1e-6f);
}

TEST_F(SceneCollectorTest, AParticleBurstFliesFromItsNodeUntilItsLifetimeEnds) {
    engine::Node* spot = world.CreateNode("effect");
    spot->SetLocalPosition({0, 0.5f, 0});
    auto* burst = spot->AddComponent<engine::ParticleBurst>();
    burst->count = 12;
    burst->lifetime = 1.0f;
    world.Step(0.25);  // starts the burst
    world.Step(0.25);
    const engine::SceneDrawList& list = Collect();
    ASSERT_EQ(list.particles.size(), 12u);
    for (const engine::ParticleInstance& particle : list.particles) {
        EXPECT_GT(particle.position.y, 0.5f);
        EXPECT_GT(particle.size, 0.0f);
        EXPECT_LT(particle.colour.a, 1.0f);
    }
    // The time since the burst started is now at least 0.25 + 1.0, past its lifetime of 1.
    world.Step(1.0);
    EXPECT_TRUE(Collect().particles.empty());
}

// Uses no fixture, because the fixture would bring a camera.
TEST(SceneCollector, AWorldWithoutACameraShowsNothing) {
    engine::World world;
    world.CreateNode("box")->AddComponent<engine::Renderable>();
    engine::SceneCollector collector;
    engine::SceneDrawList list;
    collector.Collect(world, list);
    EXPECT_FALSE(list.hasCamera);
    EXPECT_EQ(list.ShapeCount(), 0u);
}

}  // namespace
