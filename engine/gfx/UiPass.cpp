/*
 * Uploads a UiMesh and draws it with blending, one call per run of neighbouring quads of the same
 * kind. The constructor builds the programs, the vertex layout and both textures, and sets the
 * valid flag last, which Draw checks before it touches GL. On each draw, newly baked glyph rows go
 * to the atlas texture first, then the vertices are replaced and the quads grouped into runs. The
 * index buffer is kept between frames and grows only when a mesh has more quads than it covers.
 */
#include "engine/gfx/UiPass.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/ShaderSources.h"

namespace engine {
namespace {

// The offset is passed as a pointer because GL reads it relative to the bound GL_ARRAY_BUFFER.
// That buffer and the vertex array must both be bound before the call.
void Attribute(GLuint index, GLint components, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offset));
}

}  // namespace

// The first program that fails ends the construction with the GL names still 0, a state the
// destructor can handle.
UiPass::UiPass(GlslDialect dialect, FontAtlas* font, std::string& error, IconAtlas icons) : font_(font) {
    for (int kind = 0; kind < shaders::UiQuadKindCount; ++kind) {
        const std::string fragment = shaders::UiFragmentFor(static_cast<shaders::UiQuadKind>(kind));
        Program& program = programs_[static_cast<std::size_t>(kind)];
        program.shader = std::make_unique<ShaderProgram>(shaders::UiVertex, fragment.c_str(), dialect, error);
        if (!program.shader->Valid()) return;
        program.shader->Use();
        program.screen = program.shader->Uniform("u_screen");
        // Sampler uniforms hold texture unit numbers and are set on the program in use. Units 0
        // and 1 must match the ones Draw binds the two textures to.
        glUniform1i(program.shader->Uniform("u_atlas"), 0);
        glUniform1i(program.shader->Uniform("u_icons"), 1);
    }
    glUseProgram(0);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    Attribute(0, 2, offsetof(UiVertex, position));
    Attribute(1, 2, offsetof(UiVertex, local));
    Attribute(2, 2, offsetof(UiVertex, atlas));
    Attribute(3, 4, offsetof(UiVertex, colour));
    Attribute(4, 4, offsetof(UiVertex, shape));
    Attribute(5, 4, offsetof(UiVertex, fill));
    glGenBuffers(1, &indices_);
    // The vertex array records this binding, so Draw gets the indices by binding the vertex array
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Rows of one-byte pixels are packed tightly, while GL's default expects each row to start on
    // a multiple of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLsizei side = font_ ? FontAtlas::AtlasSize : 1;
    const std::uint8_t blank = 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, font_ ? font_->Pixels().data() : &blank);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The whole atlas has just been sent, so only glyphs baked from now on need uploading.
    if (font_) font_->ClearDirty();

    glGenTextures(1, &icons_);
    glBindTexture(GL_TEXTURE_2D, icons_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (icons.Empty()) {
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    }
    GLint level = 0;
    // Levels are numbered as they come, so the largest must be first. The mipmap filter set below
    // needs the chain to run down to 1 x 1.
    for (const IconAtlas::Level& mip : icons.Levels())
        glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, mip.width, mip.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, mip.rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (icons.Empty()) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    icons.Release();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    valid_ = true;
}

UiPass::~UiPass() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (icons_) glDeleteTextures(1, &icons_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    // No test is needed here, as glDeleteBuffers ignores the name 0.
    const GLuint buffers[2] = {vertices_, indices_};
    glDeleteBuffers(2, buffers);
}

// Sends only the changed rows, from the first up to but not including the last: 40 and 56 upload
// 16 rows, starting 40 * AtlasSize bytes into the pixels. It binds the atlas on whichever unit is
// active, so Draw calls it before setting up its own units.
void UiPass::RefreshAtlas() {
    if (!font_ || font_->DirtyFirstRow() >= font_->DirtyLastRow()) return;
    const int first = font_->DirtyFirstRow();
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::AtlasSize, font_->DirtyLastRow() - first, GL_RED,
                    GL_UNSIGNED_BYTE, font_->Pixels().data() + static_cast<std::size_t>(first) * FontAtlas::AtlasSize);
    font_->ClearDirty();
}

void UiPass::Draw(const UiMesh& mesh, const glm::vec2& screen) {
    if (!valid_ || mesh.vertices.empty() || screen.x <= 0.0f || screen.y <= 0.0f) return;
    RefreshAtlas();
    // The quads' order alone decides what covers what. Culling is off because a mirrored rectangle
    // turns its triangles' winding round.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, icons_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(UiVertex)), mesh.vertices.data(),
                 GL_STREAM_DRAW);
    const std::size_t quads = mesh.QuadCount();
    if (quads > indexedQuads_) {
        // The same two triangles per quad every time: grown, never rebuilt per frame.
        std::vector<std::uint32_t> index;
        // Room for twice the quads spares a rebuild at each small growth: 100 quads make indices
        // for 200. Quad 1 gets 4, 5, 6 and 4, 6, 7.
        indexedQuads_ = quads * 2;
        index.reserve(indexedQuads_ * 6);
        for (std::uint32_t q = 0; q < indexedQuads_; ++q) {
            const std::uint32_t base = q * 4;
            index.insert(index.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(std::uint32_t)), index.data(),
                     GL_STATIC_DRAW);
    }
    runs_.clear();
    for (std::size_t q = 0; q < quads; ++q) {
        // One corner is enough to tell the kind, as UiMesh gives all four the same shape and fill.
        const UiVertex& corner = mesh.vertices[q * 4];
        const int kind = static_cast<int>(shaders::UiQuadKindOf(corner.shape, corner.fill));
        // Only neighbours are joined, since merging across another kind would change the drawing
        // order. Kinds A A B A give three runs: 2, 1 and 1 quads.
        if (runs_.empty() || runs_.back().kind != kind) runs_.push_back({kind, q, 0});
        ++runs_.back().count;
    }
    for (const Run& run : runs_) {
        const Program& program = programs_[static_cast<std::size_t>(run.kind)];
        program.shader->Use();
        // Uniforms belong to a program, so the screen size is set again for each run.
        glUniform2f(program.screen, screen.x, screen.y);
        // The last argument is a byte offset into the index buffer: a run starting at quad 3
        // begins at 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(run.first * 6 * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace engine
