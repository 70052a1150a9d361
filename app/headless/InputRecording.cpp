/*
 * Turns a recording into JSON and back. Write gathers the members into one document and prints it
 * on a single line. Read parses the file, checks the format number and hands the document to
 * ReadFields, which passes each value through a FieldCheck for its type and range. The order in
 * ReadFields matters: the frame delta bounds the frame count, and the frame count bounds the frame
 * numbers of the input. Everything is read into a local recording, which is moved to the caller
 * after the last check.
 */
#include "InputRecording.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/data/JsonText.h"

namespace {

using Json = nlohmann::json;

// Bumped whenever the layout changes; a recording of another version is refused rather
// than replayed wrongly.
constexpr int FormatVersion = 1;

// These words are part of the file format: KindFromName accepts exactly them, so renaming one
// makes ReadSample refuse recordings written before.
const char* KindName(PointerSample::Kind kind) {
    switch (kind) {
        case PointerSample::Kind::Press: return "press";
        case PointerSample::Kind::Move: return "move";
        case PointerSample::Kind::Release: return "release";
    }
    // Reached only by a value without a case above, which is then written as a move.
    return "move";
}

// Tries each kind against KindName, so writing and reading share one table of words. `kind` keeps
// its value when nothing matches.
bool KindFromName(const std::string& name, PointerSample::Kind& kind) {
    for (const auto candidate : {PointerSample::Kind::Press, PointerSample::Kind::Move, PointerSample::Kind::Release}) {
        if (name == KindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

// The JSON type alone carries the kind: an Int becomes a number and anything else a string, and
// ReadFields picks the kind from that type. The number 5 and the text "5" therefore stay apart.
Json ValueJson(const engine::PreferenceValue& value) {
    if (value.kind == engine::PreferenceValue::Kind::Int) return Json(value.intValue);
    return Json(value.text);
}

}  // namespace

bool InputRecording::Write(const std::string& path, std::string& error) const {
    Json profileJson = Json::object();
    // A JSON object holds one value per key, so the later of two equal keys wins. The library also
    // sorts the keys, so a recording read back has its profile in key order.
    for (const auto& [key, value] : profile) profileJson[key] = ValueJson(value);
    Json inputJson = Json::array();
    for (const FrameInput& frameInput : input) {
        Json samples = Json::array();
        // Pixels are floats: a double holds each exactly, and the JSON writer prints
        // doubles so that they read back to the same bits.
        for (const PointerSample& sample : frameInput.samples) {
            // Three plain values in braces make a JSON array, which ReadSample expects as [kind,
            // x, y].
            samples.push_back({KindName(sample.kind), static_cast<double>(sample.at.x), static_cast<double>(sample.at.y)});
        }
        // Here every inner brace is a pair starting with a text, so the library builds an object
        // instead of an array.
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
    // Closing flushes what is still buffered, so a full disk shows up in the stream state tested
    // next and not after success was reported.
    file.close();
    if (!file) {
        error = "cannot finish writing " + path;
        return false;
    }
    return true;
}

namespace {

// A recorded run lasts no longer than the command line lets a run last.
constexpr double MaxRecordedSeconds = 1e7;

// Cuts a value to 40 bytes plus dots, so that a huge array in the wrong place does not flood the
// message. The replace handler keeps dump from throwing on invalid UTF-8.
std::string Shown(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return text.size() <= 40 ? text : text.substr(0, 40) + "...";
}

/// Reads the fields of a recording, each checked for its type and range; the first fault
/// is kept with the field's name in it.
class FieldCheck {
public:
    explicit FieldCheck(std::string path) : path_(std::move(path)) {}

    // `key` is looked up in `object`, while `name` is the full path for the message, such as
    // "input[3].frame". The pointer leads into the document and is valid only as long as that
    // lives.
    const Json* Find(const Json& object, const char* key, const std::string& name) {
        const auto found = object.find(key);
        if (found != object.end()) return &*found;
        Fail("\"" + name + "\" is missing");
        return nullptr;
    }

    // Both bounds are inclusive and `out` is set only on success. The parser stores 3.0 as a
    // floating-point number, so it is refused here although its value is whole.
    bool Whole(const Json& value, const std::string& name, std::uint64_t minimum, std::uint64_t maximum, std::uint64_t& out) {
        const bool whole = value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
        if (whole && value.get<std::uint64_t>() >= minimum && value.get<std::uint64_t>() <= maximum) {
            out = value.get<std::uint64_t>();
            return true;
        }
        return Fail("\"" + name + "\" must be a whole number from " + std::to_string(minimum) + " to " +
                    std::to_string(maximum) + ", not " + Shown(value));
    }

    bool Integer(const Json& value, const std::string& name, std::int64_t minimum, std::int64_t maximum, std::int64_t& out) {
        // An unsigned value above the signed range would turn negative when read as int64:
        // 18446744073709551615 would become -1 and could pass the range test. It is compared as
        // unsigned first, which needs a `maximum` of at least 0.
        if (value.is_number_integer() && !(value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(maximum))) {
            const std::int64_t number = value.get<std::int64_t>();
            if (number >= minimum && number <= maximum) {
                out = number;
                return true;
            }
        }
        return Fail("\"" + name + "\" must be a whole number from " + std::to_string(minimum) + " to " +
                    std::to_string(maximum) + ", not " + Shown(value));
    }

    // Takes integers as well as fractions, so a coordinate written as 12 is accepted.
    bool Real(const Json& value, const std::string& name, double minimum, double maximum, double& out) {
        if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= minimum &&
            value.get<double>() <= maximum) {
            out = value.get<double>();
            return true;
        }
        char range[64];
        // The %g form keeps the pixel limits short (3e+38), where std::to_string would print all
        // their digits.
        std::snprintf(range, sizeof range, "from %g to %g", minimum, maximum);
        return Fail("\"" + name + "\" must be a number " + range + ", not " + Shown(value));
    }

    bool Text(const Json& value, const std::string& name, std::string& out) {
        if (!value.is_string()) return Fail("\"" + name + "\" must be a text, not " + Shown(value));
        out = value.get<std::string>();
        return true;
    }

    // Returns false so that a caller can report a fault and leave in one statement.
    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = path_ + ": " + why;
        return false;
    }

    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

bool ReadSample(FieldCheck& check, const Json& json, const std::string& name, PointerSample& sample) {
    // The order of the tests matters: the array and its size are checked before any element is
    // touched, and KindFromName, which sets the kind, runs last.
    if (!json.is_array() || json.size() != 3 || !json[0].is_string() || !KindFromName(json[0].get<std::string>(), sample.kind)) {
        return check.Fail("\"" + name + "\" is not [kind, x, y] with a kind of press, move or release");
    }
    // Pixels, stored as floats.
    constexpr double Largest = 3.0e38;
    double x = 0.0;
    double y = 0.0;
    if (!check.Real(json[1], name + "[1]", -Largest, Largest, x) || !check.Real(json[2], name + "[2]", -Largest, Largest, y)) {
        return false;
    }
    // The limit of 3.0e38 lies below the largest float (about 3.4e38), so narrowing cannot
    // overflow, and a value that was written from a float comes back as the same float.
    sample.at = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// Stops at the first bad field and leaves `read` partly filled, so the caller must drop it on
// false.
bool ReadFields(FieldCheck& check, const Json& document, InputRecording& read) {
    const Json* seed = check.Find(document, "seed", "seed");
    if (!seed || !check.Whole(*seed, "seed", 0, std::numeric_limits<std::uint64_t>::max(), read.seed)) return false;
    const Json* frameDelta = check.Find(document, "frame_delta", "frame_delta");
    // The lower bound also keeps the division for `longest` below away from zero.
    if (!frameDelta || !check.Real(*frameDelta, "frame_delta", 1e-4, 1.0, read.frameDelta)) return false;
    std::int64_t level = 0;
    const Json* levelJson = check.Find(document, "level", "level");
    if (!levelJson || !check.Integer(*levelJson, "level", 0, 2, level)) return false;
    read.level = static_cast<int>(level);
    // At 60 frames a second this allows about 600 million frames; the smallest delta, 1e-4, gives
    // about 1e11, which still fits 64 bits.
    const auto longest = static_cast<std::uint64_t>(MaxRecordedSeconds / read.frameDelta);
    const Json* frames = check.Find(document, "frames", "frames");
    if (!frames || !check.Whole(*frames, "frames", 0, longest, read.frames)) return false;
    const Json* cache = check.Find(document, "remote_config_cache", "remote_config_cache");
    if (!cache || !check.Text(*cache, "remote_config_cache", read.remoteConfigCache)) return false;

    const Json* profile = check.Find(document, "profile", "profile");
    if (!profile) return false;
    if (!profile->is_object()) return check.Fail("\"profile\" must be an object of key to value, not " + Shown(*profile));
    for (const auto& [key, value] : profile->items()) {
        // The checks put quotes around the name, so this one closes and reopens them: the message
        // reads "profile" key "abc" must be a whole number.
        const std::string name = "profile\" key \"" + key;
        engine::PreferenceValue stored;
        if (value.is_string()) {
            stored.kind = engine::PreferenceValue::Kind::Text;
            stored.text = value.get<std::string>();
        } else {
            std::int64_t number = 0;
            // Anything that is not a text must be an integer in the range of int, which makes the
            // cast below exact; true, null and 1.5 fail here.
            if (!check.Integer(value, name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number)) {
                return false;
            }
            stored.kind = engine::PreferenceValue::Kind::Int;
            stored.intValue = static_cast<int>(number);
        }
        read.profile.emplace_back(key, std::move(stored));
    }

    const Json* input = check.Find(document, "input", "input");
    if (!input) return false;
    if (!input->is_array()) return check.Fail("\"input\" must be an array, not " + Shown(*input));
    // Frames count from 1, so 0 lies before any valid entry.
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < input->size(); ++i) {
        const Json& frameJson = (*input)[i];
        const std::string name = "input[" + std::to_string(i) + "]";
        if (!frameJson.is_object()) return check.Fail("\"" + name + "\" must be an object, not " + Shown(frameJson));
        InputRecording::FrameInput frameInput;
        const Json* frame = check.Find(frameJson, "frame", name + ".frame");
        // With a frame count of 0 the range from 1 to 0 is empty, so any input entry is refused.
        if (!frame || !check.Whole(*frame, name + ".frame", 1, read.frames, frameInput.frame)) return false;
        // Equal numbers fail too: a frame has at most one entry, holding all its samples.
        if (frameInput.frame <= previous) {
            return check.Fail("input for frame " + std::to_string(frameInput.frame) + " is out of order");
        }
        previous = frameInput.frame;
        const Json* samples = check.Find(frameJson, "samples", name + ".samples");
        if (!samples) return false;
        if (!samples->is_array()) return check.Fail("\"" + name + ".samples\" must be an array, not " + Shown(*samples));
        for (std::size_t j = 0; j < samples->size(); ++j) {
            PointerSample sample;
            if (!ReadSample(check, (*samples)[j], name + ".samples[" + std::to_string(j) + "]", sample)) return false;
            frameInput.samples.push_back(sample);
        }
        read.input.push_back(std::move(frameInput));
    }
    return true;
}

}  // namespace

bool InputRecording::Read(const std::string& path, InputRecording& out, std::string& error) {
    std::string text;
    std::string why;
    // Half an hour of autoplay records about 300 KB; the limit leaves room for days.
    if (!engine::ReadTextFile(path, text, why, 256u * 1024u * 1024u)) {
        error = "cannot read " + path + ": " + why;
        return false;
    }
    // With exceptions switched off, broken text yields a discarded value, which is tested next,
    // instead of a throw.
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = path + " is not JSON";
        return false;
    }
    const auto version = document.find("pizzeria_recording");
    if (version == document.end() || !version->is_number_integer()) {
        error = path + " is not a recording of this game";
        return false;
    }
    // Checked before the other fields, so that a recording with another layout is reported as such
    // and not as having a missing field.
    if (*version != FormatVersion) {
        error = path + " is a recording of format " + version->dump() + "; this build reads format " +
                std::to_string(FormatVersion);
        return false;
    }
    InputRecording read;
    FieldCheck check(path);
    if (!ReadFields(check, document, read)) {
        error = check.Error();
        return false;
    }
    out = std::move(read);
    return true;
}
