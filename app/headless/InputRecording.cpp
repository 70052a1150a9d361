#include "InputRecording.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Bumped whenever the layout changes; a recording of another version is refused rather
// than replayed wrongly.
constexpr int FormatVersion = 1;

const char* KindName(PointerSample::Kind kind) {
    switch (kind) {
        case PointerSample::Kind::Press: return "press";
        case PointerSample::Kind::Move: return "move";
        case PointerSample::Kind::Release: return "release";
    }
    return "move";
}

bool KindFromName(const std::string& name, PointerSample::Kind& kind) {
    for (const auto candidate : {PointerSample::Kind::Press, PointerSample::Kind::Move, PointerSample::Kind::Release}) {
        if (name == KindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

Json ValueJson(const engine::PreferenceValue& value) {
    if (value.kind == engine::PreferenceValue::Kind::Int) return Json(value.intValue);
    return Json(value.text);
}

}  // namespace

bool InputRecording::Write(const std::string& path, std::string& error) const {
    Json profileJson = Json::object();
    for (const auto& [key, value] : profile) profileJson[key] = ValueJson(value);
    Json inputJson = Json::array();
    for (const FrameInput& frameInput : input) {
        Json samples = Json::array();
        // Pixels are floats: a double holds each exactly, and the JSON writer prints
        // doubles so that they read back to the same bits.
        for (const PointerSample& sample : frameInput.samples) {
            samples.push_back({KindName(sample.kind), static_cast<double>(sample.at.x), static_cast<double>(sample.at.y)});
        }
        inputJson.push_back({{"frame", frameInput.frame}, {"samples", std::move(samples)}});
    }
    const Json document = {{"pizzeria_recording", FormatVersion},
                           {"seed", seed},
                           {"frame_delta", frameDelta},
                           {"level", level},
                           {"frames", frames},
                           {"profile", std::move(profileJson)},
                           {"remote_config_cache", remoteConfigCache},
                           {"input", std::move(inputJson)}};
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    file << document.dump() << '\n';
    file.close();
    if (!file) {
        error = "cannot finish writing " + path;
        return false;
    }
    return true;
}

bool InputRecording::Read(const std::string& path, InputRecording& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    const Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = path + " is not JSON";
        return false;
    }
    const auto version = document.find("pizzeria_recording");
    if (version == document.end() || !version->is_number_integer()) {
        error = path + " is not a recording of this game";
        return false;
    }
    if (*version != FormatVersion) {
        error = path + " is a recording of format " + version->dump() + "; this build reads format " +
                std::to_string(FormatVersion);
        return false;
    }
    InputRecording read;
    try {
        read.seed = document.at("seed").get<std::uint64_t>();
        read.frameDelta = document.at("frame_delta").get<double>();
        read.level = document.at("level").get<int>();
        read.frames = document.at("frames").get<std::uint64_t>();
        read.remoteConfigCache = document.at("remote_config_cache").get<std::string>();
        for (const auto& [key, value] : document.at("profile").items()) {
            engine::PreferenceValue stored;
            if (value.is_number_integer()) {
                stored.kind = engine::PreferenceValue::Kind::Int;
                stored.intValue = value.get<int>();
            } else {
                stored.kind = engine::PreferenceValue::Kind::Text;
                stored.text = value.get<std::string>();
            }
            read.profile.emplace_back(key, std::move(stored));
        }
        std::uint64_t previous = 0;
        for (const Json& frameJson : document.at("input")) {
            FrameInput frameInput;
            frameInput.frame = frameJson.at("frame").get<std::uint64_t>();
            if (frameInput.frame <= previous || frameInput.frame > read.frames) {
                error = path + ": input for frame " + std::to_string(frameInput.frame) + " is out of order or past the end";
                return false;
            }
            previous = frameInput.frame;
            for (const Json& sampleJson : frameJson.at("samples")) {
                PointerSample sample;
                if (!sampleJson.is_array() || sampleJson.size() != 3 ||
                    !KindFromName(sampleJson.at(0).get<std::string>(), sample.kind)) {
                    error = path + ": frame " + std::to_string(frameInput.frame) + " has a sample that is not [kind, x, y]";
                    return false;
                }
                sample.at = {static_cast<float>(sampleJson.at(1).get<double>()),
                             static_cast<float>(sampleJson.at(2).get<double>())};
                frameInput.samples.push_back(sample);
            }
            read.input.push_back(std::move(frameInput));
        }
    } catch (const Json::exception& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    if (!(read.frameDelta > 0.0)) {
        error = path + ": the frame delta must be above 0";
        return false;
    }
    out = std::move(read);
    return true;
}
