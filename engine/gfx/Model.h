#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// Which look a vertex takes: its own colour, its colour times the drawing's tint (the
/// material named "Tint", a customer's shirt), or that unlit (the material named "Glow",
/// an oven's mouth).
enum class ModelMaterial : std::uint8_t { Plain = 0, Tint = 1, Glow = 2 };

/// One vertex as the GPU takes it: 76 bytes, no padding.
struct ModelVertex {
    glm::vec3 position;
    glm::vec3 normal;
    /// sRGB, alpha 1.
    glm::vec4 colour;
    /// Joint indices (whole numbers) and their weights, which sum to 1; all 0 for a static model.
    glm::vec4 joints;
    glm::vec4 weights;
    /// A ModelMaterial.
    float material;
};

/// A joint's local placement relative to its parent joint.
struct JointPose {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct ModelJoint {
    std::string name;
    /// Index of the parent joint, -1 for a root. Parents come before their children.
    int parent = -1;
    JointPose rest;
    glm::mat4 inverseBind{1.0f};
};

/// One animated property of one joint, keyed linearly (or held from key to key).
struct ModelChannel {
    enum class Path { Translation, Rotation, Scale };
    int joint = 0;
    Path path = Path::Rotation;
    bool step = false;
    std::vector<float> times;
    /// xyz for translation and scale; a quaternion as (x, y, z, w) for rotation.
    std::vector<glm::vec4> values;
};

struct ModelClip {
    std::string name;
    float seconds = 0.0f;
    std::vector<ModelChannel> channels;
};

/// A model in the game's left-handed frame, ready to draw: one vertex list and one list
/// of triangles (wound clockwise seen from outside), with its skeleton and clips if it is
/// skinned. Static models have their node placements baked into the vertices.
struct Model {
    /// The most joints a skinned model may have: the shader's joint matrix array.
    static constexpr std::size_t MaxJoints = 32;

    std::string name;
    std::vector<ModelVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<ModelJoint> joints;
    std::vector<ModelClip> clips;
    /// Every vertex follows one joint with all its weight, kept in its first slot: the
    /// characters' parts are each owned whole by a bone, so they are drawn with one
    /// matrix per vertex instead of a blend of four.
    bool rigid = false;
    /// The box around the vertices as they are stored (the bind pose).
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    bool Skinned() const { return !joints.empty(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    /// The clip named `clipName`, or -1.
    int FindClip(const std::string& clipName) const;
};

/// Whether each vertex has exactly one joint of non-zero weight; if so, moves that joint
/// and its weight into the vertex's first slot (the others then weigh 0). Leaves the
/// vertices as they were otherwise.
bool MakeRigid(std::vector<ModelVertex>& vertices);

/// Reads a binary glTF (.glb) into `out`, converting to the game's frame: glTF is
/// right-handed, the game left-handed, so x is mirrored (positions, normals, translations,
/// rotations as (x, -y, -z, w), inverse bind matrices as S M S) and every triangle swaps
/// two corners; COLOR_0 arrives linear and is stored sRGB. Returns false with `error`
/// naming what was wrong (unreadable file, missing positions, normals or colours, more
/// than 65536 vertices or MaxJoints joints, cubic-spline keys); `out` is then untouched.
bool LoadModel(const std::string& path, Model& out, std::string& error);

/// The same from bytes already in memory; `name` goes into errors and `Model::name`.
bool LoadModelFromMemory(const std::string& name, const unsigned char* bytes, std::size_t size, Model& out,
                         std::string& error);

}  // namespace engine
