#pragma once

namespace engine::shaders {

/// Models, static (instanced) and skinned (4 joints per vertex from a uniform array of
/// Model::MaxJoints matrices), lit like the shapes; the "Tint" material takes the
/// instance's colour, and so does the "Glow" material, which shines unlit. Same dialect rules as
/// ShaderSources.h.
extern const char* const ModelVertex;
extern const char* const ModelFragment;

}  // namespace engine::shaders
