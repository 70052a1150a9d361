#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Graphic;

/// The drawn shapes, in the order of PrimitiveShape (Composite draws nothing).
constexpr std::size_t DrawnShapeCount = 5;

/// One drawn shape as the GPU takes it: 120 bytes per instance, no padding.
struct ShapeInstance {
    /// The unit mesh to world: the node's placement (and pose), the shape's centre and size.
    glm::mat4 model;
    /// The columns of the normal matrix (inverse transpose of the model's 3 x 3).
    glm::vec3 normal0;
    glm::vec3 normal1;
    glm::vec3 normal2;
    /// Capsules: how far each cap moves out along the unit mesh's y; 0 for other shapes.
    float stretch;
    glm::vec4 colour;
};

/// One drawing of a model as the GPU takes it: 116 bytes per instance, no padding.
struct ModelInstance {
    /// The model's vertices to world: the node's placement and the fit into its box.
    glm::mat4 model;
    glm::vec3 normal0;
    glm::vec3 normal1;
    glm::vec3 normal2;
    /// The colour of the model's "Tint" material; white where none is set.
    glm::vec4 tint;
};

/// A skinned model, drawn on its own with its joints' matrices.
struct SkinnedDraw {
    /// The model's index in the renderer's ModelLibrary.
    std::size_t model;
    ModelInstance instance;
    /// Where its matrices start in SceneDrawList::jointMatrices; one per joint of the model.
    std::size_t firstJoint;
};

/// A soft round shadow on the floor under a character or an item.
struct ShadowInstance {
    glm::vec3 centre;
    /// Half-widths along world x and z, metres.
    glm::vec2 radii;
    /// Darkness at the centre, 0..1.
    float alpha;
};

/// A camera-facing particle quad.
struct ParticleInstance {
    glm::vec3 position;
    /// Edge length, metres.
    float size;
    glm::vec4 colour;
};

/// An image or label outside any canvas: drawn in the world at its node, facing the camera.
struct WorldLabel {
    const Graphic* graphic;
    /// The node's world position.
    glm::vec3 position;
    /// World metres per unit of its rectangle: the node's world scale along x.
    float metresPerUnit;
};

/// Everything the 3D view shows in one frame, gathered from the world by SceneCollector.
/// Valid until the world next changes (the labels point into it).
struct SceneDrawList {
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    /// Camera axes in world space, for camera-facing quads.
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec4 background{0.45f, 0.7f, 0.9f, 1.0f};
    /// Vertical field of view, degrees, and the screen size in pixels it was made for.
    float fieldOfView = 60.0f;
    glm::vec2 screenSize{0.0f};

    /// Shapes by PrimitiveShape; colours with alpha below 1 go to `transparent`.
    std::array<std::vector<ShapeInstance>, DrawnShapeCount> opaque;
    std::array<std::vector<ShapeInstance>, DrawnShapeCount> transparent;
    /// Static models, one list per model of the library (by its index), drawn instanced.
    std::vector<std::vector<ModelInstance>> models;
    std::vector<SkinnedDraw> skinned;
    std::vector<glm::mat4> jointMatrices;
    std::vector<ShadowInstance> shadows;
    std::vector<ParticleInstance> particles;
    std::vector<WorldLabel> labels;

    /// Empties every list and keeps the memory for the next frame.
    void Clear();
    /// Opaque and transparent shapes together.
    std::size_t ShapeCount() const;
    /// Model drawings, static and skinned.
    std::size_t ModelCount() const;
};

}  // namespace engine
