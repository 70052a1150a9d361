#pragma once
#include <optional>
#include <string>

namespace engine {

/// Opens links through the platform's link handler (the store application or a browser).
/// The link is a setting that can be edited by hand, so only plain web links are let
/// through: http:// or https:// with a host, printable ASCII only (no spaces, quotes or
/// control characters), at most kMaxLength characters. Anything else is refused with a
/// log line.
class LinkOpener {
public:
    static constexpr std::size_t kMaxLength = 2048;

    virtual ~LinkOpener() = default;

    /// Hands `url` to the handler if it is acceptable; returns whether it was handed over.
    bool Open(const std::string& url);

    /// Why `url` would be refused, or nothing when it is acceptable.
    static std::optional<std::string> Refusal(const std::string& url);

protected:
    /// Hands an accepted link to the handler; false (after logging why) when that failed.
    virtual bool Launch(const std::string& url) = 0;
};

}  // namespace engine
