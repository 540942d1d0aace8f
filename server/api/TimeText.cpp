/*
 * Formats a Unix timestamp as local date and minute with localtime_r and a stack buffer, so
 * concurrent callers share no buffer.
 */
#include "server/api/TimeText.h"

#include <ctime>

namespace finshot::server {

std::string TimeText(std::int64_t unixSeconds) {
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&at, &local);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, n);
}

}  // namespace finshot::server
