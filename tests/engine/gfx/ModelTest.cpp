#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/gfx/Model.h"
#include "engine/gfx/ModelLibrary.h"
#include "engine/gfx/ModelPose.h"

namespace {

namespace fs = std::filesystem;

const std::string Folder = std::string(PIZZERIA_SOURCE_DIR) + "/assets/models";

const engine::ModelLibrary& Shipped() {
    static const engine::ModelLibrary library = engine::ModelLibrary::LoadFolder(Folder);
    return library;
}

const engine::Model& Get(const std::string& name) {
    const int index = Shipped().Find(name);
    if (index < 0) throw std::runtime_error("no model " + name);
    return Shipped().At(static_cast<std::size_t>(index));
}

// The most triangles a model may have: characters are few on screen, notes, pizzas and
// boxes are drawn by the hundred.
std::size_t TriangleBudget(const std::string& name) {
    static const std::set<std::string> hundreds = {"pizza", "pizza_box", "pizza_box_lid", "money"};
    if (hundreds.count(name)) return 150;
    if (name == "chef" || name == "waiter" || name.rfind("customer_", 0) == 0) return 2000;
    return 1500;
}

bool IsCharacter(const std::string& name) { return name == "chef" || name == "waiter" || name.rfind("customer_", 0) == 0; }

double SignedVolume(const engine::Model& model) {
    double volume = 0.0;
    for (std::size_t i = 0; i < model.indices.size(); i += 3) {
        const glm::dvec3 a(model.vertices[model.indices[i]].position);
        const glm::dvec3 b(model.vertices[model.indices[i + 1]].position);
        const glm::dvec3 c(model.vertices[model.indices[i + 2]].position);
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

// The middle of the lowest vertices an arm joint carries: the hand, posed.
glm::vec3 PosedHand(const engine::Model& model, const std::vector<engine::JointPose>& pose, const std::string& joint) {
    std::vector<glm::mat4> skin;
    engine::SkinMatrices(model, pose, skin);
    int index = -1;
    for (std::size_t j = 0; j < model.joints.size(); ++j)
        if (model.joints[j].name == joint) index = static_cast<int>(j);
    if (index < 0) throw std::runtime_error("no joint " + joint);
    float lowest = 1e9f;
    for (const engine::ModelVertex& v : model.vertices)
        if (static_cast<int>(v.joints[0]) == index && v.weights[0] > 0.99f) lowest = std::min(lowest, v.position.y);
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const engine::ModelVertex& v : model.vertices) {
        if (static_cast<int>(v.joints[0]) != index || v.weights[0] < 0.99f || v.position.y > lowest + 0.16f) continue;
        sum += glm::vec3(skin[static_cast<std::size_t>(index)] * glm::vec4(v.position, 1.0f));
        ++count;
    }
    return sum / static_cast<float>(std::max(count, 1));
}

TEST(ShippedModels, EveryFileLoadsAndTheManifestListsExactlyThem) {
    std::set<std::string> files;
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(Folder)) {
        if (entry.path().extension() != ".glb") continue;
        files.insert(entry.path().stem().string());
        bytes += entry.file_size();
        engine::Model model;
        std::string error;
        EXPECT_TRUE(engine::LoadModel(entry.path().string(), model, error)) << error;
    }
    EXPECT_GE(files.size(), 20u);
    EXPECT_EQ(Shipped().Count(), files.size());
    // Everything together stays small enough to ship in the browser build.
    EXPECT_LE(bytes, 600u * 1024u);

    std::set<std::string> listed;
    std::ifstream manifest(Folder + "/manifest.sha256");
    std::string hash, file;
    while (manifest >> hash >> file) {
        EXPECT_EQ(hash.size(), 64u) << file;
        listed.insert(fs::path(file).stem().string());
    }
    EXPECT_EQ(listed, files);
}

TEST(ShippedModels, EveryModelIsCompleteOutwardAndWithinItsBudget) {
    for (std::size_t m = 0; m < Shipped().Count(); ++m) {
        const engine::Model& model = Shipped().At(m);
        SCOPED_TRACE(model.name);
        EXPECT_LE(model.TriangleCount(), TriangleBudget(model.name));
        EXPECT_GT(model.TriangleCount(), 0u);
        // Our back-face culling shows an inward-wound model inside out.
        EXPECT_GT(SignedVolume(model), 0.0);
        for (const engine::ModelVertex& v : model.vertices) {
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            ASSERT_TRUE(v.colour.r >= 0.0f && v.colour.r <= 1.0f && v.colour.a == 1.0f);
        }
        const glm::vec3 extent = model.boundsMax - model.boundsMin;
        EXPECT_GT(std::min({extent.x, extent.y, extent.z}), 0.004f);
        EXPECT_LT(std::max({extent.x, extent.y, extent.z}), 3.0f);
        EXPECT_EQ(model.Skinned(), IsCharacter(model.name));
    }
}

TEST(ShippedModels, CharactersAreSkinnedSoundlyAndLoopEveryClipTheGameAsksFor) {
    for (const char* name : {"chef", "waiter", "customer_a", "customer_b", "customer_c"}) {
        const engine::Model& model = Get(name);
        SCOPED_TRACE(name);
        ASSERT_LE(model.joints.size(), engine::Model::MaxJoints);
        for (std::size_t j = 0; j < model.joints.size(); ++j) EXPECT_LT(model.joints[j].parent, static_cast<int>(j));
        for (const engine::ModelVertex& v : model.vertices) {
            ASSERT_NEAR(v.weights.x + v.weights.y + v.weights.z + v.weights.w, 1.0f, 1e-3f);
            for (int k = 0; k < 4; ++k) {
                ASSERT_GE(v.joints[k], 0.0f);
                ASSERT_LT(v.joints[k], static_cast<float>(model.joints.size()));
            }
        }
        for (const char* clipName : {"idle", "run", "carry_idle", "carry_run", "sit", "eat", "sleep"}) {
            const int index = model.FindClip(clipName);
            ASSERT_GE(index, 0) << clipName;
            const engine::ModelClip& clip = model.clips[static_cast<std::size_t>(index)];
            EXPECT_GT(clip.seconds, 0.1f) << clipName;
            for (const engine::ModelChannel& channel : clip.channels) {
                // A loop ends where it began, or it jumps at every turn.
                EXPECT_LT(glm::length(channel.values.front() - channel.values.back()), 1e-4f) << clipName;
                EXPECT_FLOAT_EQ(channel.times.back(), clip.seconds) << clipName;
            }
        }
        // Every part is owned whole by one bone: drawn with one matrix per vertex, not four.
        EXPECT_TRUE(model.rigid);
        // Customers' shirts and the chef's apron take their colour from the scene; the
        // waiter's look is fixed.
        const bool tinted = std::any_of(model.vertices.begin(), model.vertices.end(), [](const engine::ModelVertex& v) {
            return v.material == static_cast<float>(engine::ModelMaterial::Tint);
        });
        EXPECT_EQ(tinted, std::string(name) != "waiter");
    }
}

TEST(ShippedModels, TheChefStandsTallFacesFrontAndCarriesAtTheHolder) {
    const engine::Model& chef = Get("chef");
    // Feet on the floor, toque about two metres up, as tall as the body's collider and a bit.
    EXPECT_NEAR(chef.boundsMin.y, 0.0f, 0.01f);
    EXPECT_GT(chef.boundsMax.y, 1.8f);
    EXPECT_LT(chef.boundsMax.y, 2.2f);
    // The apron ("Tint") and the moustache (#6B3E22, sRGB again after the load's
    // conversion from glTF's linear colours) are on the front, +z.
    int apron = 0;
    int moustache = 0;
    for (const engine::ModelVertex& v : chef.vertices) {
        if (v.material == static_cast<float>(engine::ModelMaterial::Tint)) {
            ++apron;
            EXPECT_GT(v.position.z, 0.1f);
        }
        if (std::abs(v.colour.r - 0x6B / 255.0f) < 0.005f && std::abs(v.colour.g - 0x3E / 255.0f) < 0.005f &&
            std::abs(v.colour.b - 0x22 / 255.0f) < 0.005f) {
            ++moustache;
            EXPECT_GT(v.position.z, 0.2f);
        }
    }
    EXPECT_GE(apron, 24);
    EXPECT_GE(moustache, 8);

    // The player's stack holder is 1.0 m up and 0.5 m in front: the carry pose's hands
    // hold the stack's bottom from its sides.
    std::vector<engine::JointPose> pose;
    engine::SampleClip(chef, chef.clips[static_cast<std::size_t>(chef.FindClip("carry_idle"))], 0.0f, pose);
    for (const char* arm : {"arm.L", "arm.R"}) {
        const glm::vec3 hand = PosedHand(chef, pose, arm);
        SCOPED_TRACE(arm);
        EXPECT_NEAR(hand.y, 1.0f, 0.15f);
        EXPECT_NEAR(hand.z, 0.5f, 0.15f);
        EXPECT_LT(std::abs(hand.x), 0.4f);
    }
    // Seated, the hips come down onto a 0.5 m seat.
    engine::SampleClip(chef, chef.clips[static_cast<std::size_t>(chef.FindClip("sit"))], 0.5f, pose);
    std::vector<glm::mat4> skin;
    engine::SkinMatrices(chef, pose, skin);
    float lowestHips = 1e9f;
    for (const engine::ModelVertex& v : chef.vertices)
        if (chef.joints[static_cast<std::size_t>(v.joints[0])].name == "hips")
            lowestHips = std::min(lowestHips, glm::vec3(skin[static_cast<std::size_t>(v.joints[0])] * glm::vec4(v.position, 1.0f)).y);
    EXPECT_NEAR(lowestHips, 0.5f, 0.08f);
}

// A vertex whose whole weight is on one joint, in any slot, is drawn by that joint alone;
// one blended vertex, or one that follows no joint, keeps the whole model on the blend.
TEST(ModelLoading, AModelIsRigidOnlyIfEveryVertexFollowsOneJointWhole) {
    const auto vertex = [](glm::vec4 joints, glm::vec4 weights) {
        engine::ModelVertex v{};
        v.joints = joints;
        v.weights = weights;
        return v;
    };
    const engine::ModelVertex first = vertex({3, 0, 0, 0}, {1, 0, 0, 0});
    const engine::ModelVertex third = vertex({0, 5, 2, 7}, {0, 0, 1, 0});
    const engine::ModelVertex blended = vertex({1, 2, 0, 0}, {0.5f, 0.5f, 0, 0});
    const engine::ModelVertex none = vertex({0, 0, 0, 0}, {0, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<engine::ModelVertex> vertices;
        bool rigid;
    };
    const Case cases[] = {{"one joint each, in any slot", {first, third}, true},
                          {"a blended vertex", {first, blended}, false},
                          {"a vertex that follows no joint", {none, third}, false},
                          {"no vertices", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::ModelVertex> vertices = c.vertices;
        EXPECT_EQ(engine::MakeRigid(vertices), c.rigid);
        ASSERT_EQ(vertices.size(), c.vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            if (!c.rigid) {
                EXPECT_EQ(vertices[i].joints, c.vertices[i].joints) << "left as it was";
                EXPECT_EQ(vertices[i].weights, c.vertices[i].weights) << "left as it was";
            } else {
                EXPECT_EQ(vertices[i].weights, glm::vec4(1, 0, 0, 0));
            }
        }
    }
    std::vector<engine::ModelVertex> moved = {third};
    ASSERT_TRUE(engine::MakeRigid(moved));
    EXPECT_EQ(moved[0].joints.x, 2.0f) << "the joint goes with its weight";
}

TEST(ModelLoading, BadInputIsRefusedWithItsReason) {
    engine::Model model;
    model.name = "kept";
    std::string error;
    EXPECT_FALSE(engine::LoadModel(Folder + "/no_such_model.glb", model, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    const unsigned char garbage[] = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 12, 0, 0, 0};
    EXPECT_FALSE(engine::LoadModelFromMemory("garbage", garbage, sizeof(garbage), model, error));
    EXPECT_NE(error.find("garbage"), std::string::npos) << error;
    EXPECT_EQ(model.name, "kept");
}

}  // namespace
