#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/gfx/GlApi.h"
#include "engine/gfx/IconAtlas.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/ShaderSources.h"
#include "engine/gfx/UiMesh.h"

namespace engine {

class FontAtlas;

/// Draws a UiMesh over the 3D view in its order, with the font atlas (kept up to date with
/// the glyphs baked since the last frame) and the icon atlas as its textures: one call per
/// run of quads of the same kind, each kind with a program of its own (see UiQuadKind). Needs its GL
/// context current for its whole life; the font must outlive it.
class UiPass {
public:
    /// Builds the shaders and the atlas texture; `font` may be null (no texts). On failure
    /// Valid() is false and `error` says why.
    /// `icons` is the icon image with its mipmaps (IconAtlas::Read), let go once on the
    /// GPU; empty, icons draw blank.
    UiPass(GlslDialect dialect, FontAtlas* font, std::string& error, IconAtlas icons = {});
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    /// Whether the shader built; an invalid pass draws nothing.
    bool Valid() const { return valid_; }
    /// Draws `mesh` into a viewport of `screen` pixels.
    void Draw(const UiMesh& mesh, const glm::vec2& screen);

private:
    void RefreshAtlas();

    bool valid_ = false;
    FontAtlas* font_;
    struct Program {
        std::unique_ptr<ShaderProgram> shader;
        GLint screen = -1;
    };
    // A run of consecutive quads of one kind.
    struct Run {
        int kind = 0;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::array<Program, shaders::UiQuadKindCount> programs_;
    std::vector<Run> runs_;
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    GLuint atlas_ = 0;
    GLuint icons_ = 0;
    std::size_t indexedQuads_ = 0;
};

}  // namespace engine
