/*
 * Formats a time in UTC, whatever the local time zone, to whole seconds.
 */
#include "engine/platform/FetchInfo.h"

#include <cstdio>
#include <ctime>

namespace engine {

std::string FormatUtc(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // A four-digit year gives 23 characters plus the terminator, which fits.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return buffer;
}

}  // namespace engine
