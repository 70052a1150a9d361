#pragma once

namespace engine {

/// Easing curves. Each maps 0 to 0 and 1 to 1; InBack undershoots below 0 on the way.
/// Default is the curve used when a tween names none (out-quad).
enum class Ease { Default, Linear, InQuad, OutQuad, InOutQuad, OutCubic, InBack, OutBack, OutBounce, InOutBounce, InOutSine };

/// Eased progress for linear progress t in [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine
