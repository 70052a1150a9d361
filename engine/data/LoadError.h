#pragma once
#include <string>
#include <vector>

namespace engine {

/// One fault found in a data file: which file, where in it and what was expected there.
struct LoadError {
    std::string file;
    /// JSON pointer to the faulty value ("/nodes/2/components/0/fields/speed"); empty for
    /// faults of the whole file.
    std::string jsonPath;
    std::string message;
    /// 1-based position of malformed JSON; 0 when the fault is a value, not the syntax.
    int line = 0;
    int column = 0;

    /// "file:line:column: message" for syntax, "file: /json/path: message" otherwise.
    std::string ToString() const;
};

/// Collects the faults of one file as parsing goes on, so that every fault is reported,
/// not only the first.
class Diagnostics {
public:
    explicit Diagnostics(std::string file) : file_(std::move(file)) {}

    /// A value at `jsonPath` (empty: the whole file) is not what was expected.
    void Error(const std::string& jsonPath, std::string message);
    /// The text is not JSON; the position is 1-based.
    void SyntaxError(int line, int column, std::string message);

    const std::string& File() const { return file_; }
    const std::vector<LoadError>& Errors() const { return errors_; }
    std::vector<LoadError> TakeErrors() { return std::move(errors_); }
    std::size_t Count() const { return errors_.size(); }

private:
    std::string file_;
    std::vector<LoadError> errors_;
};

/// Every error on its own line.
std::string JoinErrors(const std::vector<LoadError>& errors);

}  // namespace engine
