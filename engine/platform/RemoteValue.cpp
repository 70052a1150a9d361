/*
 * Implements the conversions behind RemoteValue's typed reads. Each read looks first for its own
 * type in the variant, then converts from the others, and falls through to an empty, zero or false
 * result. Text that does not parse is logged and never raises an error, so a read always returns
 * something usable.
 */
#include "engine/platform/RemoteValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The shortest text that reads back as the same double. Written with snprintf because
// libc++ 13 (the browser build) has no floating-point std::to_chars.
std::string ShortestText(double number) {
    // Tries ever more digits until the text reads back equal: 0.25 gives "0.2" at one digit, then
    // "0.25" at two. Seventeen digits are enough for any finite double, and the longest such text
    // fits the buffer. A whole number can come out in exponent form, as 1000 does as "1e+03".
    char buffer[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, number);
        if (std::strtod(buffer, nullptr) == number) break;
    }
    return buffer;
}

bool ParseDouble(const std::string& text, double& number) {
    // On empty text strtod stops where it started, which is also the end, so the test below would
    // accept it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "12px" fails, and the finite check turns away "inf",
    // "nan" and overflows such as "1e999".
    return end == text.c_str() + text.size() && std::isfinite(number);
}

// Remote text can be long; the start is enough to recognise it.
std::string Excerpt(const std::string& text) { return text.size() <= 64 ? text : text.substr(0, 64) + "..."; }

void WarnNotA(const char* what, const std::string& text) {
    Log::Warning("remote config: \"" + Excerpt(text) + "\" is not " + what + "; reading it as 0");
}

}  // namespace

RemoteValue::ValueType RemoteValue::Type() const {
    // The numbers are positions in the declaration of `value_`; reordering the variant's types
    // means changing these cases too.
    switch (value_.index()) {
        case 1: return ValueType::String;
        case 2: return ValueType::Integer;
        case 3: return ValueType::Double;
        case 4: return ValueType::Boolean;
        default: return ValueType::None;
    }
}

const char* RemoteValue::TypeName(ValueType type) {
    switch (type) {
        case ValueType::None: return "none";
        case ValueType::String: return "string";
        case ValueType::Integer: return "integer";
        case ValueType::Double: return "double";
        case ValueType::Boolean: return "boolean";
    }
    return "?";
}

RemoteValue RemoteValue::WithSource(ValueSource source) const {
    RemoteValue copy = *this;
    copy.source_ = source;
    return copy;
}

std::string RemoteValue::StringValue() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) return std::to_string(*integer);
    if (const auto* number = std::get_if<double>(&value_)) return ShortestText(*number);
    if (const auto* flag = std::get_if<bool>(&value_)) return *flag ? "true" : "false";
    return "";
}

std::int64_t RemoteValue::LongValue() const {
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) return *integer;
    if (const auto* number = std::get_if<double>(&value_)) {
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(*number) || std::fabs(*number) >= 9223372036854775808.0) return 0;
        return static_cast<std::int64_t>(*number);
    }
    if (const auto* flag = std::get_if<bool>(&value_)) return *flag ? 1 : 0;
    if (const auto* text = std::get_if<std::string>(&value_)) {
        std::int64_t integer = 0;
        const char* end = text->data() + text->size();
        // from_chars takes no leading space or plus sign and stops at a decimal point, so the text
        // "12.5" warns and reads as 0 here, while DoubleValue reads it as 12.5.
        const auto [stop, error] = std::from_chars(text->data(), end, integer);
        if (error == std::errc() && stop == end) return integer;
        WarnNotA("a whole number", *text);
    }
    return 0;
}

double RemoteValue::DoubleValue() const {
    if (const auto* number = std::get_if<double>(&value_)) return *number;
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*integer);
    if (const auto* flag = std::get_if<bool>(&value_)) return *flag ? 1.0 : 0.0;
    if (const auto* text = std::get_if<std::string>(&value_)) {
        double number = 0.0;
        if (ParseDouble(*text, number)) return number;
        WarnNotA("a number", *text);
    }
    return 0.0;
}

bool RemoteValue::BooleanValue() const {
    if (const auto* flag = std::get_if<bool>(&value_)) return *flag;
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) return *integer != 0;
    if (const auto* number = std::get_if<double>(&value_)) return *number != 0.0;
    if (const auto* text = std::get_if<std::string>(&value_)) {
        if (*text == "true" || *text == "1") return true;
        // Empty text is false without a warning. Matching is exact, so "TRUE" and "2" both warn
        // and read as false, although the integer 2 reads as true.
        if (*text == "false" || *text == "0" || text->empty()) return false;
        Log::Warning("remote config: \"" + Excerpt(*text) + "\" is not a boolean; reading it as false");
    }
    return false;
}

}  // namespace engine
