/*
 * Turns two shader bodies into a linked GL program: each gets its version line and is compiled,
 * then the pair is linked. The first step that fails writes its log to `error` and ends the
 * constructor with program_ still 0, which is what Valid tests; on success `error` is left
 * untouched.
 */
#include "engine/gfx/ShaderProgram.h"

#include <cstring>
#include <vector>

namespace engine {
namespace {

// Returns 0 on failure, a name GL never gives to a real shader; the failed one is deleted here, so
// the caller owns only a nonzero result.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// WebGL 2 takes GLSL ES 3.00 only.
GlslDialect CurrentDialect() { return GlslDialect::Es300; }
#else
GlslDialect CurrentDialect() { return epoxy_is_desktop_gl() ? GlslDialect::Desktop330 : GlslDialect::Es300; }
#endif

// GLSL allows only comments and blank space before #version, so a body's own #define lines must
// come after it.
std::string ShaderProgram::WithVersion(const char* body, GlslDialect dialect) {
    std::string source = dialect == GlslDialect::Desktop330 ? "#version 330 core\n" : "#version 300 es\n";
    // ES fragment shaders have no default float precision; one line serves both stages.
    if (dialect == GlslDialect::Es300) source += "precision highp float;\n";
    return source + body;
}

ShaderProgram::ShaderProgram(const char* vertexBody, const char* fragmentBody, GlslDialect dialect, std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, WithVersion(vertexBody, dialect), error);
    if (!vertex) return;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, WithVersion(fragmentBody, dialect), error);
    if (!fragment) {
        glDeleteShader(vertex);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // GL only marks attached shaders for deletion and keeps them until the program goes, so this
    // is right whether or not the link worked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(program);
        return;
    }
    program_ = program;
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

}  // namespace engine
