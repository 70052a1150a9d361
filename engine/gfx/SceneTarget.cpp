/*
 * Draws the 3D view into a multisampled colour texture with a matching depth buffer, then averages
 * the samples into the caller's framebuffer by drawing one triangle with a resolve shader. The
 * constructor makes the program and the object names, while storage waits for Begin, which knows
 * the size. Begin saves the draw framebuffer that Resolve goes back to, so the two run as a pair,
 * in that order and with the same viewport. If the shader fails, gl_ stays null and both return at
 * once.
 */
#include "engine/gfx/SceneTarget.h"

#include <algorithm>
#include <utility>

#include "engine/gfx/GlApi.h"
#include "engine/gfx/ShaderProgram.h"

namespace engine {

namespace {

// One triangle that covers the viewport; its corners come from the vertex index.
const char* const ResolveVertex = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The plain average of the samples, as a resolving blit gives; written out here because
// the software driver builds its blit shaders anew in every process (tens of
// milliseconds), while this one comes from its shader cache.
const char* const ResolveFragment = R"(
uniform sampler2DMS u_scene;
uniform ivec2 u_origin;
out vec4 fragColour;
void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy) - u_origin;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) sum += texelFetch(u_scene, texel, i);
    fragColour = sum / float(SAMPLES);
}
)";

}  // namespace

// A zero name means not yet made, so the destructor can also clean up a half-built object. It
// deletes GL names, so the context must be current then.
struct SceneTarget::Gl {
    int width = 0;
    int height = 0;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    GLuint vertexArray = 0;
    GLint previous = 0;
    std::unique_ptr<ShaderProgram> resolve;
    GLint originUniform = -1;

    ~Gl() {
        if (colour) glDeleteTextures(1, &colour);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    }

    void Allocate(int samples, int newWidth, int newHeight);
};

SceneTarget::SceneTarget(int samples, std::string& error) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &most);
    GLint depthMost = 0;
    glGetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &depthMost);
    // Colour and depth need the same sample count for a complete framebuffer, so the lower limit
    // wins: asked for 8 with limits of 4 and 8, it takes 4.
    samples_ = std::clamp(samples, 1, std::max(1, std::min(most, depthMost)));
    auto gl = std::make_unique<Gl>();
    // The count becomes the shader's loop bound, so samples_ must not change afterwards.
    const std::string fragment = "#define SAMPLES " + std::to_string(samples_) + "\n" + ResolveFragment;
    gl->resolve = std::make_unique<ShaderProgram>(ResolveVertex, fragment.c_str(), GlslDialect::Desktop330, error);
    if (!gl->resolve->Valid()) return;
    gl->resolve->Use();
    glUniform1i(gl->resolve->Uniform("u_scene"), 0);
    gl->originUniform = gl->resolve->Uniform("u_origin");
    glUseProgram(0);
    // Core profile draws need a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &gl->vertexArray);
    glGenFramebuffers(1, &gl->framebuffer);
    gl_ = std::move(gl);
}

SceneTarget::~SceneTarget() = default;

// The framebuffer must already be bound, since the attachments go to the current binding. Mixing a
// texture with a renderbuffer requires fixed sample locations, hence GL_TRUE.
void SceneTarget::Gl::Allocate(int samples, int newWidth, int newHeight) {
    if (colour) glDeleteTextures(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colour);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, newWidth, newHeight, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, newWidth, newHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    width = newWidth;
    height = newHeight;
}

void SceneTarget::Begin(const Viewport& viewport, const float clear[4]) {
    if (!gl_) return;
    // Read before the bind below, or Resolve would draw into this framebuffer instead of the
    // caller's.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &gl_->previous);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer);
    if (viewport.width != gl_->width || viewport.height != gl_->height) gl_->Allocate(samples_, viewport.width, viewport.height);
    // glClear obeys the scissor box and the depth mask, so state left by earlier drawing could
    // keep parts from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, viewport.width, viewport.height);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneTarget::Resolve(const Viewport& viewport) {
    if (!gl_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(gl_->previous));
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    gl_->resolve->Use();
    // The view starts at 0,0 in the texture: with a viewport at 200,50, the pixel 210,60 reads
    // texel 10,10.
    glUniform2i(gl_->originUniform, viewport.x, viewport.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, gl_->colour);
    glBindVertexArray(gl_->vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
}

}  // namespace engine
