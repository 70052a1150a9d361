/*
 * Gives each easing curve its own formula; linear and out-quad go back to the inline Evaluate,
 * which answers them without calling here, so the two never recurse.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float BackOvershoot = 1.70158f;

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Centres the parabola on its span: at either end t is 0.5 / d in size, so n * t * t is
        // 0.25 and the arcs meet at 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float EvaluateCurve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
        case Ease::Default:
        case Ease::OutQuad: return Evaluate(ease, t);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        // Below 0 until t passes about 0.63: at 0.5 it gives about -0.088.
        case Ease::InBack: return t * t * ((BackOvershoot + 1.0f) * t - BackOvershoot);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((BackOvershoot + 1.0f) * u + BackOvershoot);
        }
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // The halves join at 0.5, since OutBounce(0) is 0.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * 3.14159265f);
    }
    return t;
}

}  // namespace engine
