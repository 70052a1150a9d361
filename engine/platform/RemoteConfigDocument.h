#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RemoteValue.h"

namespace engine {

/// The remote configuration document: a JSON object of key to value, each value a string,
/// an integer, a number or a boolean.
class RemoteConfigDocument {
public:
    /// The values of `text`, or an error saying why the document as a whole is unusable
    /// (not JSON, not an object). Each key is judged on its own: a value must have the type
    /// of its key's default, if the key has one (a string default takes only strings, an
    /// integer default only integers, a double default any number, a boolean default only
    /// booleans) and lie within its key's range, if it has one. A value that fails is left
    /// out and named in `skipped`, so one bad field never costs the others. Keys without a
    /// default holding no single value (null, an array, an object) are ignored.
    struct Result {
        bool ok = false;
        RemoteValues values;
        std::string error;
        /// The refused values: their key and a message naming it and what was wrong.
        struct Skipped {
            std::string key;
            std::string message;
        };
        std::vector<Skipped> skipped;
    };
    static Result Parse(std::string_view text, const RemoteValues& defaults, const RemoteRanges& ranges = {});

    /// The JSON object text of `values`, which Parse reads back.
    static std::string Write(const RemoteValues& values);
};

}  // namespace engine
