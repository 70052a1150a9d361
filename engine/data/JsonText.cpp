/*
 * Reads data files into strings, parses strings into JSON values and offers small helpers for
 * checking a value and naming its place. Failures come back as return values, messages or
 * diagnostics entries. Valid text is parsed once; only when that pass fails does a second one,
 * with ErrorLocator listening, find the position and reason to report. ReadTextFile stands apart
 * from the JSON helpers: it opens, checks and reads through one descriptor and hands the text over
 * only when all of it has been read.
 */
#include "engine/data/JsonText.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

using nlohmann::json;

// Only the position of the first syntax error is wanted; every other event is accepted.
class ErrorLocator final : public nlohmann::json_sax<json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& error) override {
        byte = position;
        message = error.what();
        // Returning false ends the parse, so the fields keep the first error.
        return false;
    }

    std::size_t byte = 0;
    std::string message;
};

// nlohmann prefixes its messages with "[json.exception.parse_error.101] parse error at
// line 1, column 2: "; the position is reported separately, so keep the reason only.
std::string Reason(const std::string& message) {
    const std::size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

}  // namespace

json ParseJsonText(std::string_view text, Diagnostics& diagnostics) {
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    // A valid JSON null is not a discarded value, so it is returned here like other valid text.
    if (!value.is_discarded()) return value;
    ErrorLocator locator;
    // The last argument asks for strict parsing, as the first pass does, so extra text after a
    // complete value is an error here too.
    json::sax_parse(text.begin(), text.end(), &locator, json::input_format_t::json, true);
    // The parser reports the byte after the offending one; count lines up to it.
    const std::size_t end = std::min(locator.byte, text.size());
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i + 1 < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    diagnostics.SyntaxError(line, column, "malformed JSON: " + Reason(locator.message));
    return value;
}

const char* JsonKindName(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: return "nothing";
    }
    return "nothing";
}

bool JsonToFloat(const json& value, float& out) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    // Checked as a double, because converting an out-of-range double to float is undefined: 1e39
    // is refused here, and `out` keeps its old value.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
    out = static_cast<float>(number);
    return true;
}

std::string JsonPathJoin(const std::string& path, std::string_view key) {
    std::string joined = path;
    joined += '/';
    // Each character is escaped once, in a single pass, so the '~' of an added "~1" is not escaped
    // again: "/nodes" and "a/b~c" give "/nodes/a~1b~0c".
    for (char c : key) {
        if (c == '~') joined += "~0";
        else if (c == '/') joined += "~1";
        else joined += c;
    }
    return joined;
}

std::string JsonPathJoin(const std::string& path, std::size_t index) { return path + "/" + std::to_string(index); }

bool ReadTextFile(const std::string& path, std::string& text, std::string& why, std::size_t limit) {
    // Non-blocking, so that opening a FIFO without a writer returns at once instead of
    // hanging; a regular file reads the same either way.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        why = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    // Closes the descriptor on each return below, after `why` has been built from errno.
    struct Closer {
        int file;
        ~Closer() { ::close(file); }
    } closer{file};
    struct stat status {};
    // Asks about the open descriptor, not the path, so the type and size belong to the file that
    // is read even if the path is replaced meanwhile.
    if (::fstat(file, &status) != 0) {
        why = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        why = S_ISDIR(status.st_mode) ? "is a folder, not a file" : "is not a regular file (a FIFO, socket or device)";
        return false;
    }
    const auto tooLarge = [&] {
        why = "the file is larger than " + std::to_string(limit) + " bytes";
        return false;
    };
    if (static_cast<std::uintmax_t>(status.st_size) > limit) return tooLarge();
    // Read to one byte past the limit, since the file may grow after fstat.
    std::string contents(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t length = 0;
    while (true) {
        // The spare byte lets an unchanged file finish without growing the buffer: 10 bytes fit in
        // 11, and the next read returns 0. If the file grows and the limit is 16, the buffer goes
        // from 11 to 17 bytes; filling those proves the file too large. Growing before the read
        // also avoids a zero-length read, which would look like the end of the file.
        if (length == contents.size()) {
            if (contents.size() > limit) return tooLarge();
            contents.resize(std::min(contents.size() * 2, limit + 1));
        }
        const ssize_t got = ::read(file, contents.data() + length, contents.size() - length);
        // A signal interrupted the read before any data came; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::string("cannot read the file: ") + std::strerror(errno);
            return false;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    if (length > limit) return tooLarge();
    contents.resize(length);
    text = std::move(contents);
    return true;
}

}  // namespace engine
