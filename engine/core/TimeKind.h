#pragma once

namespace engine {

/// Which clock a wait or a delayed call counts in: game time follows the time scale,
/// real time does not.
enum class TimeKind { Game, Real };

}  // namespace engine
