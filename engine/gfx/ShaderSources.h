#pragma once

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
/// Screen quads (rectangles, rounded, ellipses, fills, soft shadows) and SDF text.
extern const char* const UiVertex;
extern const char* const UiFragment;

}  // namespace shaders
}  // namespace engine
