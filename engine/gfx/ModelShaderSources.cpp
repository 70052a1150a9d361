/*
 * Holds the GLSL text for models: one vertex body, compiled plain, skinned or rigid depending on
 * the defines put before it, and one fragment shader shared by all three.
 */
#include "engine/gfx/ModelShaderSources.h"

namespace engine::shaders {

// The defines go first because the body tests them with #ifdef, and each ends in a newline to
// close its directive. RIGID only has an effect inside SKINNED, so the rigid variant defines both.
std::string ModelSkinnedVertex(bool rigid) {
    return std::string(rigid ? "#define SKINNED 1\n#define RIGID 1\n" : "#define SKINNED 1\n") + ModelVertex;
}

// The input locations must match the attributes ModelPass sets. u_joints holds 32 matrices, the
// most one draw can use. Blended weights are not normalised here, so they must add up to 1. A
// material above 0.5 takes the tint, and one above 1.5 also skips the light and shows its colour
// times 1.15. A normal facing the light gets a sun factor of 0.8 + 0.5 * 0.4 = 1; one at right
// angles gets 0.25 * 0.4 = 0.1, and one facing away 0.
const char* const ModelVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_joints;
layout(location = 4) in vec4 a_weights;
layout(location = 5) in float a_material;
layout(location = 6) in vec4 i_model0;
layout(location = 7) in vec4 i_model1;
layout(location = 8) in vec4 i_model2;
layout(location = 9) in vec4 i_model3;
layout(location = 10) in vec3 i_normal0;
layout(location = 11) in vec3 i_normal1;
layout(location = 12) in vec3 i_normal2;
layout(location = 13) in vec4 i_tint;
uniform mat4 u_viewProjection;
uniform vec3 u_toLight;
uniform vec3 u_sun;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_cameraPosition;
#ifdef SKINNED
uniform mat4 u_joints[32];
#endif
out vec4 v_lit;
void main() {
    vec4 local = vec4(a_position, 1.0);
    vec3 normal = a_normal;
#ifdef SKINNED
#ifdef RIGID
    // One joint with all the weight: the blend below would fetch three matrices only to
    // multiply them by 0, and the software vertex stage fetches them lane by lane.
    mat4 skin = u_joints[int(a_joints.x)];
#else
    mat4 skin = u_joints[int(a_joints.x)] * a_weights.x + u_joints[int(a_joints.y)] * a_weights.y +
                u_joints[int(a_joints.z)] * a_weights.z + u_joints[int(a_joints.w)] * a_weights.w;
#endif
    local = skin * local;
    normal = mat3(skin) * normal;
#endif
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * local;
    // "Tint" and "Glow" both take the instance's colour: a shirt's, an oven's heat.
    vec3 base = a_colour.rgb * (a_material > 0.5 ? i_tint.rgb : vec3(1.0));
    // The shapes' light, per vertex as theirs: half-Lambert sun over a sky and ground
    // ambient, and a soft rim. Models are closed and drawn with their backs culled: no
    // side needs turning towards the eye as a plane's does.
    vec3 n = normalize(mat3(i_normal0, i_normal1, i_normal2) * normal);
    float sun = max(dot(n, u_toLight), 0.0);
    float wrap = dot(n, u_toLight) * 0.25 + 0.25;
    vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5) + u_sun * (sun * 0.8 + max(wrap, 0.0) * 0.4);
    vec3 toEye = normalize(u_cameraPosition - world.xyz);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 lit = base * light + rim * vec3(0.16, 0.15, 0.13);
    v_lit = vec4(a_material > 1.5 ? base * 1.15 : lit, 1.0);
    gl_Position = u_viewProjection * world;
}
)";

// The light is already worked out per vertex, so this only writes the interpolated colour.
const char* const ModelFragment = R"(
in vec4 v_lit;
out vec4 o_colour;
void main() {
    o_colour = v_lit;
}
)";

}  // namespace engine::shaders
