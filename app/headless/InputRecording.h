#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/play/Finger.h"
#include "engine/prefs/PreferenceValue.h"

/// Everything a headless run needs to be played again exactly on the same build: how it
/// was run, the profile it started from, and what the finger did in every frame. Written
/// by `--record`, read by `--replay`.
struct InputRecording {
    /// The finger's samples handed over before one frame (frames count from 1).
    struct FrameInput {
        std::uint64_t frame = 0;
        std::vector<PointerSample> samples;
    };

    std::uint64_t seed = 1;
    double frameDelta = 1.0 / 60.0;
    /// The level played (0: the home scene only), for the report.
    int level = 0;
    /// Frames the run lasted.
    std::uint64_t frames = 0;
    /// The preference store at the start, every key with its value.
    std::vector<std::pair<std::string, engine::PreferenceValue>> profile;
    /// The remote configuration cache beside the store at the start; empty when none.
    std::string remoteConfigCache;
    /// Only frames in which the finger did something, in order.
    std::vector<FrameInput> input;

    /// Writes the recording as JSON; false with `error` set when the file cannot be written.
    bool Write(const std::string& path, std::string& error) const;
    /// Reads a recording; false with `error` naming what is wrong (and `out` untouched)
    /// when the file is missing, is not a recording or was made by another format version.
    static bool Read(const std::string& path, InputRecording& out, std::string& error);
};
