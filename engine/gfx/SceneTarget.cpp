#include "engine/gfx/SceneTarget.h"

#include <algorithm>

namespace engine {

#ifndef __EMSCRIPTEN__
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

SceneTarget::SceneTarget(int samples, std::string& error) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &most);
    GLint depthMost = 0;
    glGetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &depthMost);
    samples_ = std::clamp(samples, 1, std::max(1, std::min(most, depthMost)));
    const std::string fragment = "#define SAMPLES " + std::to_string(samples_) + "\n" + ResolveFragment;
    resolve_ = std::make_unique<ShaderProgram>(ResolveVertex, fragment.c_str(), GlslDialect::Desktop330, error);
    if (!resolve_->Valid()) return;
    resolve_->Use();
    glUniform1i(resolve_->Uniform("u_scene"), 0);
    originUniform_ = resolve_->Uniform("u_origin");
    glUseProgram(0);
    // Core profile draws need a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &vertexArray_);
    glGenFramebuffers(1, &framebuffer_);
}

SceneTarget::~SceneTarget() {
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

void SceneTarget::Allocate(int width, int height) {
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colour_);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_RGBA8, width, height, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
}

void SceneTarget::Begin(const Viewport& viewport, const float clear[4]) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (viewport.width != width_ || viewport.height != height_) Allocate(viewport.width, viewport.height);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, viewport.width, viewport.height);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneTarget::Resolve(const Viewport& viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    resolve_->Use();
    glUniform2i(originUniform_, viewport.x, viewport.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colour_);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
}

#else  // WebGL 2 has no multisampled textures; the canvas is antialiased instead.

SceneTarget::SceneTarget(int /*samples*/, std::string& error) { error = "no multisampled textures in WebGL 2"; }
SceneTarget::~SceneTarget() = default;
void SceneTarget::Allocate(int /*width*/, int /*height*/) {}
void SceneTarget::Begin(const Viewport& /*viewport*/, const float* /*clear*/) {}
void SceneTarget::Resolve(const Viewport& /*viewport*/) {}

#endif

}  // namespace engine
