#pragma once
#include <string>

#include "engine/gfx/GlApi.h"

namespace engine {

/// Which GLSL the context speaks; shader sources are written once for both.
enum class GlslDialect {
    Desktop330,  ///< "#version 330 core"
    Es300,       ///< "#version 300 es", high float precision
};

/// The dialect of the current context.
GlslDialect CurrentDialect();

/// A linked vertex and fragment shader pair. Needs the context it was made in to be
/// current whenever it is used or destroyed.
class ShaderProgram {
public:
    /// Compiles and links the two shader bodies (without a version line, which the
    /// dialect adds). On failure the program is not valid and `error` says why.
    ShaderProgram(const char* vertexBody, const char* fragmentBody, GlslDialect dialect, std::string& error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Whether it compiled and linked.
    bool Valid() const { return program_ != 0; }
    /// Makes it the current program.
    void Use() const { glUseProgram(program_); }
    /// -1 when the program has no such uniform (or the compiler dropped it as unused).
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

    /// The full source a body becomes in a dialect (for tests that compile both).
    static std::string WithVersion(const char* body, GlslDialect dialect);

private:
    GLuint program_ = 0;
};

}  // namespace engine
