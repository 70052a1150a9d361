#pragma once
#include <string>

#include <glm/vec4.hpp>

namespace engine {

/// The renderer's shaders as bodies without a version line (ShaderProgram adds it), in
/// the common subset of GLSL 3.30 core and GLSL ES 3.00: explicit input locations,
/// `texture`, `fwidth`, no desktop-only built-ins.
namespace shaders {

/// Instanced primitive shapes: warm sun, sky/ground ambient, a soft rim, all per vertex;
/// planes (the floor) get faint tiles.
extern const char* const ShapeVertex;
extern const char* const ShapeFragment;
/// Blob shadows: flat discs on the floor that fade towards their rim.
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
/// Camera-facing particle quads with round corners.
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
/// Screen quads (rectangles, rounded, ellipses, fills, soft shadows), SDF text and icons.
extern const char* const UiVertex;
/// Needs UI_KIND defined: use UiFragmentFor.
extern const char* const UiFragment;

/// The kinds of screen quad, each drawn by a program of its own.
enum class UiQuadKind { Shape = 0, RadialShape = 1, Text = 2, Icon = 3 };
constexpr int UiQuadKindCount = 4;
/// The screen quads' fragment stage for one kind.
std::string UiFragmentFor(UiQuadKind kind);
/// The kind of a quad from its vertices' `shape` and `fill` (see UiVertex).
UiQuadKind UiQuadKindOf(const glm::vec4& shape, const glm::vec4& fill);

}  // namespace shaders
}  // namespace engine
