#pragma once
#include "engine/platform/FullScreenAd.h"

namespace engine {

/// A full-screen ad shown when the application opens. It arrives loaded through the
/// callback of AdNetwork::LoadAppOpenAd, so it never raises the load events.
class AppOpenAd : public FullScreenAd {};

}  // namespace engine
