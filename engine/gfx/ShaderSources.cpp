#include "engine/gfx/ShaderSources.h"

#include <string>

namespace engine::shaders {

// The light is worked out per vertex: the software rasteriser runs the fragment stage
// for every 4 x 4 block a triangle touches, so a fragment stage of a multiply instead of
// two square roots and a power is most of a frame's saving on small shapes and models.
// A plane's normal is the same at every corner, so the floor is lit exactly as per pixel;
// only its tiles, which change within a triangle, stay in the fragment stage.
const char* const ShapeVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_cap;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec3 i_normal0;
layout(location = 8) in vec3 i_normal1;
layout(location = 9) in vec3 i_normal2;
layout(location = 10) in float i_stretch;
layout(location = 11) in vec4 i_colour;
uniform mat4 u_viewProjection;
uniform vec3 u_toLight;
uniform vec3 u_sun;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_cameraPosition;
uniform float u_tiles;
out vec2 v_floor;
out vec4 v_lit;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position + vec3(0.0, a_cap * i_stretch, 0.0), 1.0);
    vec3 n = normalize(mat3(i_normal0, i_normal1, i_normal2) * a_normal);
    vec3 toEye = normalize(u_cameraPosition - world.xyz);
    // Planes are drawn from both sides (a sign seen from behind): light the side in view.
    if (u_tiles > 0.5 && dot(n, toEye) < 0.0) n = -n;
    // Half-Lambert keeps the shadowed sides soft and readable instead of black.
    float sun = max(dot(n, u_toLight), 0.0);
    float wrap = dot(n, u_toLight) * 0.25 + 0.25;
    vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5) + u_sun * (sun * 0.8 + max(wrap, 0.0) * 0.4);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * (1.0 - u_tiles);
    v_lit = vec4(i_colour.rgb * light + rim * vec3(0.16, 0.15, 0.13), i_colour.a);
    v_floor = world.xz;
    gl_Position = u_viewProjection * world;
}
)";

const char* const ShapeFragment = R"(
in vec2 v_floor;
in vec4 v_lit;
uniform float u_tiles;
out vec4 o_colour;
void main() {
    vec3 lit = v_lit.rgb;
    if (u_tiles > 0.5) {
        vec2 cell = floor(v_floor);
        lit *= 1.0 - 0.045 * mod(cell.x + cell.y, 2.0);
    }
    o_colour = vec4(lit, v_lit.a);
}
)";

const char* const ShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec3 i_centre;
layout(location = 4) in vec2 i_radii;
layout(location = 5) in float i_alpha;
uniform mat4 u_viewProjection;
out vec2 v_local;
out float v_alpha;
void main() {
    v_local = a_position.xy;
    v_alpha = i_alpha;
    vec3 world = i_centre + vec3(a_position.x * i_radii.x, 0.0, a_position.y * i_radii.y);
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

const char* const ShadowFragment = R"(
in vec2 v_local;
in float v_alpha;
out vec4 o_colour;
void main() {
    float r = length(v_local);
    float shade = v_alpha * (1.0 - smoothstep(0.3, 1.0, r));
    o_colour = vec4(0.16, 0.1, 0.08, shade);
}
)";

const char* const ParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec3 i_position;
layout(location = 4) in float i_size;
layout(location = 5) in vec4 i_colour;
uniform mat4 u_viewProjection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_local;
out vec4 v_colour;
void main() {
    v_local = a_position.xy;
    v_colour = i_colour;
    vec3 world = i_position + (u_right * a_position.x + u_up * a_position.y) * (i_size * 0.5);
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

const char* const ParticleFragment = R"(
in vec2 v_local;
in vec4 v_colour;
out vec4 o_colour;
void main() {
    vec2 q = abs(v_local) - vec2(0.6);
    float d = length(max(q, 0.0)) - 0.4;
    float edge = fwidth(d);
    o_colour = vec4(v_colour.rgb, v_colour.a * (1.0 - smoothstep(-edge, edge, d)));
}
)";

const char* const UiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_atlas;
layout(location = 3) in vec4 a_colour;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec4 a_fill;
uniform vec2 u_screen;
out vec2 v_local;
out vec2 v_atlas;
out vec4 v_colour;
out vec4 v_shape;
out vec4 v_fill;
void main() {
    v_local = a_local;
    v_atlas = a_atlas;
    v_colour = a_colour;
    v_shape = a_shape;
    v_fill = a_fill;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// v_shape: mode (0 rounded rectangle, 1 ellipse, 2 text, 3 outlined text, 4 icon), corner radius
// in pixels, soft edge in pixels, unused. v_fill: width and height in pixels, fill method
// (0 none, 1 horizontal, 2 vertical, 3 radial), fill amount.
//
// Built once per kind of quad (UI_KIND, see UiQuadKind): the software rasteriser runs
// every branch of a fragment stage for every pixel, taken or not, so one program for all
// would make each pixel of a panel pay for the text's atlas, the icons' atlas and the
// radial fill's arctangent.
const char* const UiFragment = R"(
in vec2 v_local;
in vec2 v_atlas;
in vec4 v_colour;
in vec4 v_shape;
in vec4 v_fill;
uniform sampler2D u_atlas;
uniform sampler2D u_icons;
out vec4 o_colour;
#if UI_KIND == 3
void main() {
    o_colour = texture(u_icons, v_atlas) * v_colour;
}
#elif UI_KIND == 2
void main() {
    float distance = texture(u_atlas, v_atlas).r;
    float w = max(fwidth(distance) * 0.75, 0.004);
    float inside = smoothstep(0.5 - w, 0.5 + w, distance);
    if (v_shape.x > 2.5) {
        float outer = smoothstep(0.28 - w, 0.28 + w, distance);
        vec3 ink = mix(vec3(0.22, 0.13, 0.08), v_colour.rgb, inside);
        o_colour = vec4(ink, v_colour.a * max(inside, outer * 0.85));
    } else {
        o_colour = vec4(v_colour.rgb, v_colour.a * inside);
    }
}
#else
float Filled() {
    float method = v_fill.z;
    float amount = v_fill.w;
#if UI_KIND == 1
    vec2 p = v_local - 0.5;
    float angle = atan(p.x, p.y);
    if (angle < 0.0) angle += 6.2831853;
    return step(angle, amount * 6.2831853);
#else
    if (method < 0.5) return 1.0;
    if (method < 1.5) return step(v_local.x, amount);
    return step(v_local.y, amount);
#endif
}
void main() {
    vec2 size = v_fill.xy;
    vec2 p = (v_local - 0.5) * size;
    float d;
    if (v_shape.x < 0.5) {
        float r = min(v_shape.y, min(size.x, size.y) * 0.5);
        vec2 q = abs(p) - size * 0.5 + r;
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    } else {
        vec2 radii = max(size * 0.5, vec2(1e-3));
        d = (length(p / radii) - 1.0) * min(radii.x, radii.y);
    }
    float soft = max(v_shape.z, 0.0);
    float coverage;
    if (soft > 0.0) {
        coverage = 1.0 - smoothstep(-soft, soft, d);
    } else {
        float edge = max(fwidth(d), 1e-3) * 0.5;
        coverage = 1.0 - smoothstep(-edge, edge, d);
    }
    o_colour = vec4(v_colour.rgb, v_colour.a * coverage * Filled());
}
#endif
)";

std::string UiFragmentFor(UiQuadKind kind) {
    return "#define UI_KIND " + std::to_string(static_cast<int>(kind)) + "\n" + UiFragment;
}

UiQuadKind UiQuadKindOf(const glm::vec4& shape, const glm::vec4& fill) {
    if (shape.x > 3.5f) return UiQuadKind::Icon;
    if (shape.x > 1.5f) return UiQuadKind::Text;
    return fill.z > 2.5f ? UiQuadKind::RadialShape : UiQuadKind::Shape;
}

}  // namespace engine::shaders
