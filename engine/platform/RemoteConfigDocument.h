#pragma once
#include <string>
#include <string_view>

#include "engine/platform/RemoteValue.h"

namespace engine {

/// The remote configuration document: a JSON object of key to value, each value a string,
/// an integer, a number or a boolean.
class RemoteConfigDocument {
public:
    /// The values of `text`, or an error saying what is wrong with it. A value must have
    /// the type of its key's default, if the key has one: a string default takes only
    /// strings, an integer default only integers, a double default any number, a boolean
    /// default only booleans. One wrong value rejects the whole document.
    struct Result {
        bool ok = false;
        RemoteValues values;
        std::string error;
    };
    static Result Parse(std::string_view text, const RemoteValues& defaults);

    /// The JSON object text of `values`, which Parse reads back.
    static std::string Write(const RemoteValues& values);
};

}  // namespace engine
