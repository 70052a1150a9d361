#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/gfx/GlApi.h"
#include "engine/gfx/ModelPass.h"
#include "engine/gfx/SceneDrawList.h"
#include "engine/gfx/ShaderProgram.h"

namespace engine {

/// Draws the 3D view of a SceneDrawList: one instanced call per kind of shape, the models
/// (ModelPass) among the solid shapes, then the blob shadows and particles. Needs its GL context current for its whole life.
class ShapePass {
public:
    /// Builds the shaders and the unit meshes; on failure Valid() is false and `error`
    /// says why.
    ShapePass(GlslDialect dialect, std::string& error, const ModelLibrary* models = nullptr);
    ~ShapePass();
    ShapePass(const ShapePass&) = delete;
    ShapePass& operator=(const ShapePass&) = delete;

    /// Whether every shader built; an invalid pass draws nothing.
    bool Valid() const { return valid_; }
    /// Draws into the bound framebuffer's viewport, which the caller has cleared.
    void Draw(const SceneDrawList& scene);

private:
    struct Mesh {
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLuint instances = 0;
        GLsizei indexCount = 0;
    };
    void DrawShapes(const std::array<std::vector<ShapeInstance>, DrawnShapeCount>& lists, bool planes);
    void DrawShadows(const SceneDrawList& scene);
    void DrawParticles(const SceneDrawList& scene);

    bool valid_ = false;
    std::unique_ptr<ShaderProgram> shape_;
    std::unique_ptr<ShaderProgram> shadow_;
    std::unique_ptr<ShaderProgram> particle_;
    std::unique_ptr<ModelPass> models_;
    std::array<Mesh, DrawnShapeCount> shapes_{};
    Mesh shadowQuad_;
    Mesh particleQuad_;
};

}  // namespace engine
