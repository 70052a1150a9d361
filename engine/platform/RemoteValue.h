#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

/// One remote configuration value: a string, a 64-bit integer, a double or a boolean, or
/// none at all (a key nobody set). Reads convert between the types the way a remote
/// configuration service does: numbers print as text, numeric text parses as a number,
/// and text that is not a number reads as 0 with a warning in the log.
class RemoteValue {
public:
    enum class ValueType { None, String, Integer, Double, Boolean };
    /// Where a read value came from: nobody (a missing key), the defaults, or a fetch.
    enum class ValueSource { Static, Default, Remote };

    /// No value: a key nobody set. The others hold the value given, from no source yet.
    RemoteValue() = default;
    RemoteValue(std::string text) : value_(std::move(text)) {}
    RemoteValue(const char* text) : value_(std::string(text)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    RemoteValue(T number) : value_(static_cast<std::int64_t>(number)) {}
    RemoteValue(double number) : value_(number) {}
    RemoteValue(bool flag) : value_(flag) {}

    /// The value as text: "" for none, decimal digits for numbers, "true"/"false".
    std::string StringValue() const;
    /// The value as a 64-bit integer: doubles truncate toward zero, text must be a whole
    /// decimal number, booleans read 1/0, anything else 0.
    std::int64_t LongValue() const;
    /// The value as a double: text must be a number, booleans read 1/0, anything else 0.
    double DoubleValue() const;
    /// The value as a boolean: "true"/"false"/"1"/"0" as text, numbers by being non-zero.
    bool BooleanValue() const;

    /// Which of the types it holds.
    ValueType Type() const;
    /// Where it came from.
    ValueSource Source() const { return source_; }
    /// The same value marked as coming from `source`.
    RemoteValue WithSource(ValueSource source) const;
    /// "none", "string", "integer", "double" or "boolean", for messages.
    static const char* TypeName(ValueType type);

    /// Equal in type and value; where they came from does not count.
    bool operator==(const RemoteValue& other) const { return value_ == other.value_; }

private:
    std::variant<std::monostate, std::string, std::int64_t, double, bool> value_;
    ValueSource source_ = ValueSource::Static;
};

/// Remote values by key.
using RemoteValues = std::map<std::string, RemoteValue>;

/// The numbers a key accepts, both ends included; a fetched number outside is refused.
struct RemoteRange {
    double minimum = std::numeric_limits<double>::lowest();
    double maximum = std::numeric_limits<double>::max();
};

/// Accepted ranges by key; keys without one accept any number of their type.
using RemoteRanges = std::map<std::string, RemoteRange>;

}  // namespace engine
