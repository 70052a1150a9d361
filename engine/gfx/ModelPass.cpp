/*
 * Compiles three shader programs, gives each library model its own GL buffers, and draws a scene
 * list in two passes: instanced static models first, then skinned characters one call at a time.
 * The constructor does all the set-up, and Draw returns at once unless it ran to the end. A
 * model's place in meshes_ is its library index, which is also how the scene list refers to it.
 * Each mesh keeps a copy of the instances it last uploaded, so an unchanged list costs a
 * comparison instead of an upload.
 */
#include "engine/gfx/ModelPass.h"

#include <cstddef>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/ModelLibrary.h"
#include "engine/gfx/ModelShaderSources.h"
#include "engine/gfx/SceneLight.h"

namespace engine {
namespace {

// 19 floats of 4 bytes: position 3, normal 3, colour 4, joints 4, weights 4, material 1. A new
// field must also get an attribute in the constructor and an input in the shader.
static_assert(sizeof(ModelVertex) == 76, "the vertex layout below assumes packed glm types");
// 29 floats: a 4x4 matrix (16), three normal columns (9) and a tint (4). UploadInstances also
// relies on this when it compares raw bytes.
static_assert(sizeof(ModelInstance) == 116, "the instance layout below assumes packed glm types");

// Records one float attribute in the bound vertex array, reading from whatever buffer is bound to
// GL_ARRAY_BUFFER at the time of the call, so both must be bound first. A divisor of 1 advances
// the attribute once per instance, 0 once per vertex.
void Attribute(GLuint index, GLint components, GLsizei stride, std::size_t offset, bool perInstance) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, perInstance ? 1 : 0);
}

void UploadInstances(GLuint buffer, const std::vector<ModelInstance>& items, std::vector<ModelInstance>& uploaded) {
    // The instances are packed floats (no padding), so equal bytes are equal instances.
    const std::size_t bytes = items.size() * sizeof(ModelInstance);
    // The sizes are compared first, so that memcmp never reads past the shorter list. Ten
    // instances mean 1160 bytes to compare.
    if (items.size() == uploaded.size() && std::memcmp(items.data(), uploaded.data(), bytes) == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A fresh store: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), items.data(), GL_STREAM_DRAW);
    // Must follow each upload: this copy stands for the buffer's content in the next comparison,
    // and a stale one would leave old instances on screen.
    uploaded = items;
}

}  // namespace

// Compiles `vertex` with the shared fragment shader, sets the constant light and looks up the
// per-draw locations. On failure it returns false with the locations still -1. On success the
// program stays bound.
bool ModelPass::MakeProgram(std::unique_ptr<ShaderProgram>& program, Uniforms& uniforms, const std::string& vertex,
                            GlslDialect dialect, std::string& error) {
    program = std::make_unique<ShaderProgram>(vertex.c_str(), shaders::ModelFragment, dialect, error);
    if (!program->Valid()) return false;
    // glUniform calls write to the program in use, so this has to come before them.
    program->Use();
    // The light never changes: set once, it stays with the program.
    glUniform3fv(program->Uniform("u_toLight"), 1, glm::value_ptr(scene_light::ToLight));
    glUniform3fv(program->Uniform("u_sun"), 1, glm::value_ptr(scene_light::Sun));
    glUniform3fv(program->Uniform("u_sky"), 1, glm::value_ptr(scene_light::Sky));
    glUniform3fv(program->Uniform("u_ground"), 1, glm::value_ptr(scene_light::Ground));
    uniforms.viewProjection = program->Uniform("u_viewProjection");
    uniforms.cameraPosition = program->Uniform("u_cameraPosition");
    uniforms.joints = program->Uniform("u_joints");
    return true;
}

// Each failed program ends the constructor early, with valid_ still false and no meshes made.
// `models` is read only here and is not kept; a null one gives a valid pass with no meshes.
ModelPass::ModelPass(GlslDialect dialect, const ModelLibrary* models, std::string& error) {
    if (!MakeProgram(static_, staticUniforms_, shaders::ModelVertex, dialect, error)) return;
    if (!MakeProgram(skinned_, skinnedUniforms_, shaders::ModelSkinnedVertex(), dialect, error)) return;
    if (!MakeProgram(rigid_, rigidUniforms_, shaders::ModelSkinnedVertex(true), dialect, error)) return;
    glUseProgram(0);
    const std::size_t count = models ? models->Count() : 0;
    meshes_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Model& model = models->At(i);
        Mesh& mesh = meshes_[i];
        glGenBuffers(1, &mesh.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(model.vertices.size() * sizeof(ModelVertex)),
                     model.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.indices);
        mesh.indexCount = static_cast<GLsizei>(model.indices.size());
        mesh.joints = static_cast<GLsizei>(model.joints.size());
        mesh.rigid = model.rigid;
        // Builds a vertex array over the mesh's shared vertex and index buffers. It runs twice per
        // mesh, and only the second array gets the instance attributes. The new array stays bound
        // for the code that follows.
        const auto vertexArrays = [&](GLuint& vertexArray) {
            glGenVertexArrays(1, &vertexArray);
            glBindVertexArray(vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
            constexpr auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
            Attribute(0, 3, stride, offsetof(ModelVertex, position), false);
            Attribute(1, 3, stride, offsetof(ModelVertex, normal), false);
            Attribute(2, 4, stride, offsetof(ModelVertex, colour), false);
            Attribute(3, 4, stride, offsetof(ModelVertex, joints), false);
            Attribute(4, 4, stride, offsetof(ModelVertex, weights), false);
            Attribute(5, 1, stride, offsetof(ModelVertex, material), false);
            // The index buffer binding is stored in the vertex array, so it must be made while
            // that array is bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        };
        vertexArrays(mesh.singleVertexArray);
        // Fills the index buffer through the binding the lambda just made. The second vertex array
        // refers to the same buffer, so the data is uploaded once.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(model.indices.size() * sizeof(std::uint16_t)),
                     model.indices.data(), GL_STATIC_DRAW);
        // Made last so that it is the bound array when the instance attributes below are recorded.
        // singleVertexArray thus keeps locations 6 to 13 disabled, as the constant values in Draw
        // require.
        vertexArrays(mesh.vertexArray);
        glGenBuffers(1, &mesh.instances);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
        constexpr auto instanceStride = static_cast<GLsizei>(sizeof(ModelInstance));
        // A mat4 fills four locations, one per column: 6 to 9, at byte offsets 0, 16, 32 and 48
        // from `model`.
        for (GLuint column = 0; column < 4; ++column)
            Attribute(6 + column, 4, instanceStride, offsetof(ModelInstance, model) + column * sizeof(glm::vec4), true);
        Attribute(10, 3, instanceStride, offsetof(ModelInstance, normal0), true);
        Attribute(11, 3, instanceStride, offsetof(ModelInstance, normal1), true);
        Attribute(12, 3, instanceStride, offsetof(ModelInstance, normal2), true);
        Attribute(13, 4, instanceStride, offsetof(ModelInstance, tint), true);
    }
    glBindVertexArray(0);
    valid_ = true;
}

ModelPass::~ModelPass() {
    for (Mesh& mesh : meshes_) {
        if (mesh.vertexArray) glDeleteVertexArrays(1, &mesh.vertexArray);
        if (mesh.singleVertexArray) glDeleteVertexArrays(1, &mesh.singleVertexArray);
        // A mesh the constructor did not finish holds zeros here, which glDeleteBuffers ignores.
        const GLuint buffers[3] = {mesh.vertices, mesh.indices, mesh.instances};
        glDeleteBuffers(3, buffers);
    }
}

void ModelPass::Draw(const SceneDrawList& scene) {
    if (!valid_ || meshes_.empty()) return;
    const glm::mat4 viewProjection = scene.projection * scene.view;
    // Switches program and sets the camera uniforms, which belong to the program and so must be
    // set again for each one used in a frame.
    const auto begin = [&](const ShaderProgram& program, const Uniforms& uniforms) {
        program.Use();
        glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(uniforms.cameraPosition, 1, glm::value_ptr(scene.cameraPosition));
    };

    bool begun = false;
    for (std::size_t i = 0; i < scene.models.size() && i < meshes_.size(); ++i) {
        const std::vector<ModelInstance>& list = scene.models[i];
        // An empty list leaves the buffer and its copy alone, so a model that returns unchanged
        // needs no upload.
        if (list.empty()) continue;
        if (!begun) begin(*static_, staticUniforms_);
        begun = true;
        Mesh& mesh = meshes_[i];
        glBindVertexArray(mesh.vertexArray);
        UploadInstances(mesh.instances, list, mesh.uploaded);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(list.size()));
    }
    // The program the skinned loop last began. Draws grouped by rigid and blended models switch
    // least.
    const Uniforms* current = nullptr;
    for (const SkinnedDraw& draw : scene.skinned) {
        if (draw.model >= meshes_.size()) continue;
        Mesh& mesh = meshes_[draw.model];
        // Skips a draw whose matrices would run past the end of the list: firstJoint 40 with 20
        // joints needs at least 60 entries.
        if (draw.firstJoint + static_cast<std::size_t>(mesh.joints) > scene.jointMatrices.size()) continue;
        const Uniforms& uniforms = mesh.rigid ? rigidUniforms_ : skinnedUniforms_;
        if (current != &uniforms) begin(mesh.rigid ? *rigid_ : *skinned_, uniforms);
        current = &uniforms;
        glUniformMatrix4fv(uniforms.joints, mesh.joints, GL_FALSE, glm::value_ptr(scene.jointMatrices[draw.firstJoint]));
        glBindVertexArray(mesh.singleVertexArray);
        const ModelInstance& one = draw.instance;
        // With their arrays disabled, these locations read the context's current attribute values.
        // Those are not part of the vertex array, so each character sets all of 6 to 13 again.
        for (GLuint column = 0; column < 4; ++column) glVertexAttrib4fv(6 + column, glm::value_ptr(one.model[static_cast<int>(column)]));
        glVertexAttrib3fv(10, glm::value_ptr(one.normal0));
        glVertexAttrib3fv(11, glm::value_ptr(one.normal1));
        glVertexAttrib3fv(12, glm::value_ptr(one.normal2));
        glVertexAttrib4fv(13, glm::value_ptr(one.tint));
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glBindVertexArray(0);
}

}  // namespace engine
