/*
 * Reads the system clock or a replacement source, adds the shift, and finds server days by passing
 * the negated day start as the offset to ServerTime.h.
 */
#include "server/store/ServerClock.h"

#include "server/store/ServerTime.h"

#include <chrono>

namespace finshot::server {

std::int64_t ServerClock::Now() const {
    const std::int64_t base =
        source ? source()
               : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                     .count();
    return base + shift_;
}

std::int64_t ServerClock::DayOf(std::int64_t unixSeconds) const {
    // A day that starts at 04:00 UTC gives offset -14400.
    return time::DayNumber(unixSeconds, UtcOffsetSeconds());
}

std::int64_t ServerClock::DayStartOf(std::int64_t unixSeconds) const {
    return time::DayStart(unixSeconds, UtcOffsetSeconds());
}

}  // namespace finshot::server
