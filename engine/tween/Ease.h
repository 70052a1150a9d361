#pragma once

namespace engine {

/// Easing curves. Each maps 0 to 0 and 1 to 1; InBack undershoots below 0 on the way.
/// Default is the curve used when a tween names none (out-quad).
enum class Ease { Default, Linear, InQuad, OutQuad, InOutQuad, OutCubic, InBack, OutBack, OutBounce, InOutBounce, InOutSine };

/// The curves not worked out in line by Evaluate.
float EvaluateCurve(Ease ease, float t);

/// The default curve.
inline float EvaluateOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

/// Eased progress for linear progress t in [0, 1]. Every running tween asks each frame,
/// most of them for the default curve or none: those are in line.
inline float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::Default:
        case Ease::OutQuad: return EvaluateOutQuad(t);
        default: return EvaluateCurve(ease, t);
    }
}

}  // namespace engine
