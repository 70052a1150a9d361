#pragma once
#include <string>

namespace engine {

/// One stored preference: a 32-bit integer or a text, or nothing (a key that was deleted
/// in the current frame and is not yet gone from the file).
struct PreferenceValue {
    enum class Kind : unsigned char { Absent, Int, Text };

    Kind kind = Kind::Absent;
    /// Meaningful only when kind is Int.
    int intValue = 0;
    /// Meaningful only when kind is Text; empty otherwise.
    std::string text;

    bool operator==(const PreferenceValue&) const = default;
};

static_assert(sizeof(int) == 4, "preferences hold 32-bit integers");

}  // namespace engine
