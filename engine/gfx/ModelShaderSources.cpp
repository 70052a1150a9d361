#include "engine/gfx/ModelShaderSources.h"

namespace engine::shaders {

std::string ModelSkinnedVertex() { return std::string("#define SKINNED 1\n") + ModelVertex; }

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
#ifdef SKINNED
uniform mat4 u_joints[32];
#endif
out vec3 v_normal;
out vec3 v_world;
out vec4 v_colour;
out float v_glow;
void main() {
    vec4 local = vec4(a_position, 1.0);
    vec3 normal = a_normal;
#ifdef SKINNED
    mat4 skin = u_joints[int(a_joints.x)] * a_weights.x + u_joints[int(a_joints.y)] * a_weights.y +
                u_joints[int(a_joints.z)] * a_weights.z + u_joints[int(a_joints.w)] * a_weights.w;
    local = skin * local;
    normal = mat3(skin) * normal;
#endif
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * local;
    v_world = world.xyz;
    v_normal = mat3(i_normal0, i_normal1, i_normal2) * normal;
    // "Tint" and "Glow" both take the instance's colour: a shirt's, an oven's heat.
    bool tinted = a_material > 0.5;
    v_colour = vec4(a_colour.rgb * (tinted ? i_tint.rgb : vec3(1.0)), 1.0);
    v_glow = a_material > 1.5 ? 1.0 : 0.0;
    gl_Position = u_viewProjection * world;
}
)";

const char* const ModelFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec4 v_colour;
in float v_glow;
uniform vec3 u_toLight;
uniform vec3 u_sun;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_cameraPosition;
out vec4 o_colour;
void main() {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    // The shapes' light: half-Lambert sun over a sky and ground ambient, and a soft rim.
    float sun = max(dot(n, u_toLight), 0.0);
    float wrap = dot(n, u_toLight) * 0.25 + 0.25;
    vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5) + u_sun * (sun * 0.8 + max(wrap, 0.0) * 0.4);
    vec3 toEye = normalize(u_cameraPosition - v_world);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 lit = v_colour.rgb * light + rim * vec3(0.16, 0.15, 0.13);
    o_colour = vec4(mix(lit, v_colour.rgb * 1.15, v_glow), 1.0);
}
)";

}  // namespace engine::shaders
