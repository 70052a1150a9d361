/*
 * Draws a frame's instance lists with OpenGL instancing, using one vertex array per shape and a
 * separate quad for shadows and for particles. The constructor builds the programs and records the
 * vertex layouts once, so drawing only refills instance buffers and binds vertex arrays. Draw sets
 * the depth, blend and culling state its helpers rely on, then runs solid shapes, models, planes,
 * shadows, particles and see-through shapes in that order. Helpers that switch culling off switch
 * it on again, because the next step expects it.
 */
#include "engine/gfx/ShapePass.h"

#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/PrimitiveMesh.h"
#include "engine/gfx/SceneLight.h"
#include "engine/gfx/ShaderSources.h"

namespace engine {
namespace {

// A matrix of 64 bytes, three normals of 12, a stretch of 4 and a colour of 16 make 120. The size
// is also the stride between instances, so padding or a new field stops the build here.
static_assert(sizeof(ShapeInstance) == 120, "the instance layout below assumes packed glm types");
static_assert(sizeof(ShadowInstance) == 24);
static_assert(sizeof(ParticleInstance) == 32);

// Records a float attribute in the bound vertex array. It reads from whichever buffer is bound to
// GL_ARRAY_BUFFER at this moment, so both must be bound first. A divisor of 1 advances the
// attribute once per instance, 0 once per vertex.
void Attribute(GLuint index, GLint components, GLsizei stride, std::size_t offset, bool perInstance) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, perInstance ? 1 : 0);
}

// Uses locations 0 to 2 for the vertex data and returns with the vertex array and the still empty
// instance buffer bound, so the caller can add its instance attributes from location 3 on straight
// away.
void MakeMesh(const MeshData& data, GLuint& vertexArray, GLuint& vertices, GLuint& indices, GLuint& instances,
              GLsizei& indexCount) {
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    Attribute(0, 3, stride, offsetof(MeshVertex, position), false);
    Attribute(1, 3, stride, offsetof(MeshVertex, normal), false);
    Attribute(2, 1, stride, offsetof(MeshVertex, cap), false);
    glGenBuffers(1, &indices);
    // The vertex array remembers this binding, so it has to be made while the array is bound;
    // draws then need no index buffer of their own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    indexCount = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &instances);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
}

// Refilling keeps the buffer's name, so the attribute pointers recorded in the vertex array stay
// valid whatever the number of items.
template <class T>
void Upload(GLuint buffer, const std::vector<T>& items) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A fresh store each frame: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(T)), items.data(), GL_STREAM_DRAW);
}

// Also takes a mesh that was never built, since OpenGL ignores buffer name 0. That lets the
// destructor run after a constructor that returned early.
void Delete(GLuint& vertexArray, GLuint& vertices, GLuint& indices, GLuint& instances) {
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    const GLuint buffers[3] = {vertices, indices, instances};
    glDeleteBuffers(3, buffers);
    vertexArray = vertices = indices = instances = 0;
}

}  // namespace

// Stops at the first program that fails, before any mesh is made, and leaves valid_ false so that
// Draw does nothing.
ShapePass::ShapePass(GlslDialect dialect, std::string& error, const ModelLibrary* models) {
    shape_ = std::make_unique<ShaderProgram>(shaders::ShapeVertex, shaders::ShapeFragment, dialect, error);
    if (!shape_->Valid()) return;
    shadow_ = std::make_unique<ShaderProgram>(shaders::ShadowVertex, shaders::ShadowFragment, dialect, error);
    if (!shadow_->Valid()) return;
    particle_ = std::make_unique<ShaderProgram>(shaders::ParticleVertex, shaders::ParticleFragment, dialect, error);
    if (!particle_->Valid()) return;
    models_ = std::make_unique<ModelPass>(dialect, models, error);
    if (!models_->Valid()) return;

    // The index doubles as the PrimitiveShape value here and in DrawShapes, so the lists, the
    // meshes and the enum must share one order.
    for (std::size_t i = 0; i < DrawnShapeCount; ++i) {
        Mesh& mesh = shapes_[i];
        MakeMesh(BuildMesh(static_cast<PrimitiveShape>(i)), mesh.vertexArray, mesh.vertices, mesh.indices, mesh.instances,
                 mesh.indexCount);
        constexpr auto stride = static_cast<GLsizei>(sizeof(ShapeInstance));
        // A matrix attribute takes one location per column, here 3 to 6. Column 2, for example,
        // goes to location 5, 32 bytes into the matrix.
        for (GLuint column = 0; column < 4; ++column)
            Attribute(3 + column, 4, stride, offsetof(ShapeInstance, model) + column * sizeof(glm::vec4), true);
        Attribute(7, 3, stride, offsetof(ShapeInstance, normal0), true);
        Attribute(8, 3, stride, offsetof(ShapeInstance, normal1), true);
        Attribute(9, 3, stride, offsetof(ShapeInstance, normal2), true);
        Attribute(10, 1, stride, offsetof(ShapeInstance, stretch), true);
        Attribute(11, 4, stride, offsetof(ShapeInstance, colour), true);
    }
    // Shadows and particles share this geometry but get a vertex array each, because locations 3
    // to 5 hold different fields for the two.
    const MeshData quad = BuildQuad();
    MakeMesh(quad, shadowQuad_.vertexArray, shadowQuad_.vertices, shadowQuad_.indices, shadowQuad_.instances,
             shadowQuad_.indexCount);
    Attribute(3, 3, sizeof(ShadowInstance), offsetof(ShadowInstance, centre), true);
    Attribute(4, 2, sizeof(ShadowInstance), offsetof(ShadowInstance, radii), true);
    Attribute(5, 1, sizeof(ShadowInstance), offsetof(ShadowInstance, alpha), true);
    MakeMesh(quad, particleQuad_.vertexArray, particleQuad_.vertices, particleQuad_.indices, particleQuad_.instances,
             particleQuad_.indexCount);
    Attribute(3, 3, sizeof(ParticleInstance), offsetof(ParticleInstance, position), true);
    Attribute(4, 1, sizeof(ParticleInstance), offsetof(ParticleInstance, size), true);
    Attribute(5, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, colour), true);
    // Unbinding keeps later index buffer bindings from changing the particle quad's vertex array.
    glBindVertexArray(0);
    valid_ = true;
}

ShapePass::~ShapePass() {
    for (Mesh& mesh : shapes_) Delete(mesh.vertexArray, mesh.vertices, mesh.indices, mesh.instances);
    Delete(shadowQuad_.vertexArray, shadowQuad_.vertices, shadowQuad_.indices, shadowQuad_.instances);
    Delete(particleQuad_.vertexArray, particleQuad_.vertices, particleQuad_.indices, particleQuad_.instances);
}

// Sets the state it needs rather than assuming it, and returns before touching any when there is
// nothing to draw with. Blending is still enabled on return.
void ShapePass::Draw(const SceneDrawList& scene) {
    if (!valid_ || !scene.hasCamera) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The world is left-handed, so outward faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    shape_->Use();
    const glm::mat4 viewProjection = scene.projection * scene.view;
    glUniformMatrix4fv(shape_->Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(shape_->Uniform("u_toLight"), 1, glm::value_ptr(scene_light::ToLight));
    glUniform3fv(shape_->Uniform("u_sun"), 1, glm::value_ptr(scene_light::Sun));
    glUniform3fv(shape_->Uniform("u_sky"), 1, glm::value_ptr(scene_light::Sky));
    glUniform3fv(shape_->Uniform("u_ground"), 1, glm::value_ptr(scene_light::Ground));
    glUniform3fv(shape_->Uniform("u_cameraPosition"), 1, glm::value_ptr(scene.cameraPosition));
    // Everything that stands on the floor first, then the floor and the shadows on it:
    // the floor's fragments under the furniture and people then fail the depth test before
    // they are shaded, which on a software rasteriser is most of what they cost. Pushed
    // back by a step of depth, the floor still loses to what touches it, as when it was
    // drawn first; planes among themselves keep their order.
    DrawShapes(scene.opaque, false);
    models_->Draw(scene);
    // The model pass may have left another program in use, and DrawShapes sets a uniform on the
    // current one. The uniforms set above are kept by the program and need no second upload.
    shape_->Use();
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The factor of 0 ignores the slope of the surface, so only the constant smallest step of
    // depth is added.
    glPolygonOffset(0.0f, 1.0f);
    DrawShapes(scene.opaque, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    DrawShadows(scene);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // What is blended is still hidden by solid things in front, but no longer writes depth, so one
    // see-through surface cannot cut out another drawn after it.
    glDepthMask(GL_FALSE);
    DrawParticles(scene);
    shape_->Use();
    // Planes go first here, unlike in the solid part: without depth writes the later draw blends
    // over the earlier one, so see-through shapes end up on top of see-through planes.
    DrawShapes(scene.transparent, true);
    DrawShapes(scene.transparent, false);
    // Clearing the depth buffer obeys this mask too, so leaving it off would stop the next clear
    // from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Draws either the planes or all the other shapes of the lists, one call per shape that has
// instances. Expects shape_ to be the program in use and culling to be on, and leaves culling on.
void ShapePass::DrawShapes(const std::array<std::vector<ShapeInstance>, DrawnShapeCount>& lists, bool planes) {
    const auto plane = static_cast<std::size_t>(PrimitiveShape::Plane);
    glUniform1f(shape_->Uniform("u_tiles"), planes ? 1.0f : 0.0f);
    // Planes are seen from both sides (a patch on the floor, a sign).
    if (planes) glDisable(GL_CULL_FACE);
    for (std::size_t i = 0; i < DrawnShapeCount; ++i) {
        // With planes false, the plane's index gives true != false and is skipped; with planes
        // true, every other index gives false != true and is skipped.
        if ((i == plane) != planes || lists[i].empty()) continue;
        Mesh& mesh = shapes_[i];
        glBindVertexArray(mesh.vertexArray);
        Upload(mesh.instances, lists[i]);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(lists[i].size()));
    }
    if (planes) glEnable(GL_CULL_FACE);
}

// Runs after the floor, so the discs darken what is already there, and without the floor's depth
// offset, so they win against it. Depth writes are off so that overlapping discs both show. The
// state for solid drawing is restored at the end.
void ShapePass::DrawShadows(const SceneDrawList& scene) {
    if (scene.shadows.empty()) return;
    shadow_->Use();
    const glm::mat4 viewProjection = scene.projection * scene.view;
    glUniformMatrix4fv(shadow_->Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(shadowQuad_.vertexArray);
    Upload(shadowQuad_.instances, scene.shadows);
    glDrawElementsInstanced(GL_TRIANGLES, shadowQuad_.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(scene.shadows.size()));
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Unlike DrawShadows, relies on Draw having already enabled blending and stopped depth writes. The
// camera's right and up vectors let the shader turn each quad towards the viewer.
void ShapePass::DrawParticles(const SceneDrawList& scene) {
    if (scene.particles.empty()) return;
    particle_->Use();
    const glm::mat4 viewProjection = scene.projection * scene.view;
    glUniformMatrix4fv(particle_->Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(particle_->Uniform("u_right"), 1, glm::value_ptr(scene.cameraRight));
    glUniform3fv(particle_->Uniform("u_up"), 1, glm::value_ptr(scene.cameraUp));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleQuad_.vertexArray);
    Upload(particleQuad_.instances, scene.particles);
    glDrawElementsInstanced(GL_TRIANGLES, particleQuad_.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(scene.particles.size()));
    glEnable(GL_CULL_FACE);
}

}  // namespace engine
