#pragma once
#include <memory>
#include <string>

#include "engine/platform/AudioSystem.h"

namespace engine {

/// The sound device opened ahead of the platform services, for a program that opens it on
/// another thread while it does something else (opening takes tens of milliseconds);
/// PlatformServices then takes it for AudioBackend::Device instead of opening one itself.
struct OpenedAudio {
    /// Null when no device opened; `why` says why.
    std::unique_ptr<AudioSystem> device;
    std::string why;

    /// Opens the default output device (OpenAL).
    static OpenedAudio Open();
};

}  // namespace engine
