/*
 * Stores faults in the order they are reported, each stamped with the file of its Diagnostics, and
 * turns them into text for messages.
 */
#include "engine/data/LoadError.h"

namespace engine {

std::string LoadError::ToString() const {
    // A line above 0 marks a syntax fault, which has no JSON path: "a.json:2:3: malformed JSON".
    if (line > 0) return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    if (jsonPath.empty()) return file + ": " + message;
    return file + ": " + jsonPath + ": " + message;
}

void Diagnostics::Error(const std::string& jsonPath, std::string message) {
    errors_.push_back({file_, jsonPath, std::move(message), 0, 0});
}

void Diagnostics::SyntaxError(int line, int column, std::string message) {
    errors_.push_back({file_, "", std::move(message), line, column});
}

std::string JoinErrors(const std::vector<LoadError>& errors) {
    std::string text;
    for (const LoadError& error : errors) {
        if (!text.empty()) text += '\n';
        text += error.ToString();
    }
    return text;
}

}  // namespace engine
