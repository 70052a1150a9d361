/*
 * Turns remote configuration JSON into typed values and back. Parse first rejects text that is no
 * JSON object, then takes each key through the same steps: conversion, the type check against the
 * default, the range check, and storing. A key that fails a step is left out and the loop goes on,
 * so the result can be ok and still hold refusals. Write is the reverse and needs neither defaults
 * nor ranges.
 */
#include "engine/platform/RemoteConfigDocument.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;
using Type = RemoteValue::ValueType;

// Maps one JSON value to a RemoteValue, or to nothing for null, arrays, objects and integers that
// do not fit.
std::optional<RemoteValue> FromJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::string: return RemoteValue(json.get<std::string>());
        case Json::value_t::boolean: return RemoteValue(json.get<bool>());
        case Json::value_t::number_integer: return RemoteValue(json.get<std::int64_t>());
        // The parser holds non-negative integers as unsigned, so plain numbers such as 5 come
        // through here. Above 9223372036854775807 the cast to a signed integer could not keep the
        // value, so it is refused.
        case Json::value_t::number_unsigned: {
            const auto number = json.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
            return RemoteValue(static_cast<std::int64_t>(number));
        }
        case Json::value_t::number_float: return RemoteValue(json.get<double>());
        default: return std::nullopt;
    }
}

// Integers pass for a double default because JSON writers often print 2.0 as 2. The value keeps
// its integer type, and DoubleValue converts it when read.
bool Accepts(Type wanted, Type given) {
    if (wanted == Type::None || wanted == given) return true;
    return wanted == Type::Double && given == Type::Integer;
}

const char* JsonTypeName(const Json& json) {
    // "number" covers the integers too big for 64 bits, the only numbers FromJson refuses.
    return json.is_number() ? "an out-of-range number" : json.type_name();
}

// Whole limits read best as whole numbers ("1000", not "1e+03").
std::string LimitText(double limit) {
    // Below 2^53 in size a whole double converts to an integer exactly; larger limits, such as the
    // default ones, keep the shorter floating-point form.
    if (std::fabs(limit) < 9007199254740992.0 && std::floor(limit) == limit) {
        return std::to_string(static_cast<std::int64_t>(limit));
    }
    return RemoteValue(limit).StringValue();
}

// Why `value` lies outside the range of `key`, or nothing when it lies within or `key`
// has no range. Only numbers have a range.
std::string OutsideRange(const std::string& key, const RemoteValue& value, const RemoteRanges& ranges) {
    const auto range = ranges.find(key);
    if (range == ranges.end()) return {};
    if (value.Type() != Type::Integer && value.Type() != Type::Double) return {};
    const double number = value.Type() == Type::Integer ? static_cast<double>(value.LongValue()) : value.DoubleValue();
    const auto quoted = [&](const char* side, double limit) {
        return "\"" + key + "\" is " + value.StringValue() + ", " + side + " " + LimitText(limit);
    };
    // The negated comparisons also refuse NaN, which compares false with everything. With a
    // maximum of 10, a value of 12 gives: "speed" is 12, above the most accepted, 10.
    if (!(number >= range->second.minimum)) return quoted("below the least accepted,", range->second.minimum);
    if (!(number <= range->second.maximum)) return quoted("above the most accepted,", range->second.maximum);
    return {};
}

}  // namespace

RemoteConfigDocument::Result RemoteConfigDocument::Parse(std::string_view text, const RemoteValues& defaults,
                                                         const RemoteRanges& ranges) {
    Result result;
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        result.error = "the document is not valid JSON";
        return result;
    }
    if (!document.is_object()) {
        result.error = std::string("the document is ") + document.type_name() + ", not an object";
        return result;
    }
    for (const auto& [key, json] : document.items()) {
        const auto found = defaults.find(key);
        const bool known = found != defaults.end();
        const std::optional<RemoteValue> value = FromJson(json);
        if (!value) {
            // A key the game does not read cannot hurt it, whatever it holds.
            if (known) result.skipped.push_back({key, "\"" + key + "\" is " + JsonTypeName(json) + ", not a single value"});
            continue;
        }
        // Type::None switches the type check off for keys without a default, yet the range check
        // below still applies to them.
        const Type wanted = known ? found->second.Type() : Type::None;
        if (!Accepts(wanted, value->Type())) {
            result.skipped.push_back({key, "\"" + key + "\" is " + RemoteValue::TypeName(value->Type()) +
                                               ", expected " + RemoteValue::TypeName(wanted)});
            continue;
        }
        if (const std::string outside = OutsideRange(key, *value, ranges); !outside.empty()) {
            result.skipped.push_back({key, outside});
            continue;
        }
        // Everything that gets through is marked Remote, including values that RemoteConfigCache
        // reads back from its file.
        result.values[key] = value->WithSource(RemoteValue::ValueSource::Remote);
    }
    // An empty object, or one whose values were all refused, is still ok; callers learn of
    // refusals from `skipped`.
    result.ok = true;
    return result;
}

std::string RemoteConfigDocument::Write(const RemoteValues& values) {
    Json document = Json::object();
    for (const auto& [key, value] : values) {
        switch (value.Type()) {
            case Type::String: document[key] = value.StringValue(); break;
            case Type::Integer: document[key] = value.LongValue(); break;
            case Type::Double: document[key] = value.DoubleValue(); break;
            case Type::Boolean: document[key] = value.BooleanValue(); break;
            // A key without a value is not written, so it is simply absent when the text is parsed
            // again.
            case Type::None: break;
        }
    }
    // Replaces broken UTF-8 rather than throwing; fetched text was validated when parsed anyway.
    return document.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
