/*
 * Screens a link by its text alone before the platform sees it: Open asks Refusal first and calls
 * Launch only when no reason comes back. The tests run in order and the first that fails supplies
 * the logged reason.
 */
#include "engine/platform/LinkOpener.h"

#include <cctype>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
std::string Lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The refused link may be anything; the log gets a short, printable rendering of it.
std::string Printable(const std::string& url) {
    std::string shown;
    for (unsigned char c : url.substr(0, 80)) shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    if (url.size() > 80) shown += "...";
    return shown;
}

}  // namespace

std::optional<std::string> LinkOpener::Refusal(const std::string& url) {
    if (url.empty()) return "it is empty";
    // A leading '-' would read as an option to whatever program opens the link.
    if (url.front() == '-') return "it starts with '-'";
    if (url.size() > kMaxLength) return "it is longer than " + std::to_string(kMaxLength) + " characters";
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) return "it holds a space, a control or a non-ASCII character";
        if (c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>') {
            return "it holds a quote, a backslash or an angle bracket";
        }
    }
    // Eight characters cover the longer prefix, and a shorter link simply yields less. Only this
    // copy is lowercased, so a scheme in capitals passes and the link is launched as written.
    const std::string lower = Lowercase(url.substr(0, 8));
    std::size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else {
        return "only http:// and https:// links are opened";
    }
    // For an http link the host starts at index 7; a third slash there, or the end of the text,
    // means there is no host.
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#') {
        return "it names no host";
    }
    return std::nullopt;
}

bool LinkOpener::Open(const std::string& url) {
    if (const auto why = Refusal(url)) {
        Log::Warning("link: refused to open \"" + Printable(url) + "\": " + *why);
        return false;
    }
    return Launch(url);
}

}  // namespace engine
