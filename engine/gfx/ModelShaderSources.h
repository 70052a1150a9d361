#pragma once
#include <string>

namespace engine::shaders {

/// Models, static (instanced) and skinned (4 joints per vertex from a uniform array of
/// Model::MaxJoints matrices), lit per vertex like the shapes; the "Tint" material takes the
/// instance's colour, and so does the "Glow" material, which shines unlit. Same dialect rules as
/// ShaderSources.h.
/// ModelVertex draws static models; ModelSkinnedVertex() is the same body built with
/// its skinning (SKINNED defined). Two programs rather than a uniform switch: the
/// static models, most of the vertices, then neither fetch joints nor blend matrices.
/// `rigid` builds it for a Model::rigid model: one joint per vertex, no blend.
extern const char* const ModelVertex;
std::string ModelSkinnedVertex(bool rigid = false);
extern const char* const ModelFragment;

}  // namespace engine::shaders
