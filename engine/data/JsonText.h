#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/LoadError.h"

namespace engine {

/// Parses JSON text without letting an exception escape. Malformed text gives a discarded
/// value and one syntax error with its line and column.
nlohmann::json ParseJsonText(std::string_view text, Diagnostics& diagnostics);

/// "an object", "a string", ... for messages about a value of the wrong kind.
const char* JsonKindName(const nlohmann::json& value);

/// A JSON number as a finite float; false for anything else or a number out of float range.
bool JsonToFloat(const nlohmann::json& value, float& out);

/// Appends one step to a JSON pointer, escaping '~' and '/' as the pointer syntax asks.
std::string JsonPathJoin(const std::string& path, std::string_view key);
std::string JsonPathJoin(const std::string& path, std::size_t index);

/// Largest data file ReadTextFile reads: far above any scene or template (the biggest
/// shipped is tens of kilobytes), far below what would exhaust memory.
inline constexpr std::size_t MaxTextFileBytes = 16u * 1024u * 1024u;

/// Reads a whole file; false (and `why`) when it cannot be read, is not a regular file (a
/// folder, a FIFO, a device such as /dev/zero) or holds more than `limit` bytes.
bool ReadTextFile(const std::string& path, std::string& text, std::string& why, std::size_t limit = MaxTextFileBytes);

}  // namespace engine
