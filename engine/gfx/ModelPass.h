#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/GlApi.h"
#include "engine/gfx/SceneDrawList.h"
#include "engine/gfx/ShaderProgram.h"

namespace engine {

class ModelLibrary;

/// Draws the models of a SceneDrawList: one instanced call per static model, one call per
/// skinned character with its joint matrices. Uploads every model of the library once at
/// creation, and a static model's instances only when they differ from its last frame's;
/// needs its GL context current for its whole life.
class ModelPass {
public:
    /// On failure Valid() is false and `error` says why. `models` may be null (nothing is drawn).
    ModelPass(GlslDialect dialect, const ModelLibrary* models, std::string& error);
    ~ModelPass();
    ModelPass(const ModelPass&) = delete;
    ModelPass& operator=(const ModelPass&) = delete;

    bool Valid() const { return valid_; }
    /// Draws with the depth and culling state the caller has set (ShapePass's).
    void Draw(const SceneDrawList& scene);

private:
    struct Mesh {
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLuint instances = 0;
        /// The same vertices without instance arrays: a skinned draw sets its one
        /// instance as constant attribute values instead of uploading a buffer.
        GLuint singleVertexArray = 0;
        GLsizei indexCount = 0;
        /// Joints of a skinned model: how many matrices a draw of it uploads.
        GLsizei joints = 0;
        /// A Model::rigid model, drawn by the program that takes one joint per vertex.
        bool rigid = false;
        /// What `instances` holds: the furniture stands still, so most frames upload nothing.
        std::vector<ModelInstance> uploaded;
    };
    /// Uniform locations, looked up once: the driver searches names by string.
    struct Uniforms {
        GLint viewProjection = -1;
        GLint cameraPosition = -1;
        GLint joints = -1;
    };

    bool MakeProgram(std::unique_ptr<ShaderProgram>& program, Uniforms& uniforms, const std::string& vertex,
                     GlslDialect dialect, std::string& error);

    bool valid_ = false;
    std::unique_ptr<ShaderProgram> static_;
    std::unique_ptr<ShaderProgram> skinned_;
    std::unique_ptr<ShaderProgram> rigid_;
    Uniforms staticUniforms_;
    Uniforms skinnedUniforms_;
    Uniforms rigidUniforms_;
    std::vector<Mesh> meshes_;
};

}  // namespace engine
