/*
 * Computes day and week boundaries by shifting unix time into server time, counting whole days and
 * shifting back.
 */
#include "server/store/ServerTime.h"

namespace finshot::server::time {

namespace {
constexpr std::int64_t kDay = 86400;

// C++ division truncates toward zero; this rounds down, so second -1 falls in day -1 and not in
// day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

std::int64_t DayNumber(std::int64_t unixSeconds, std::int64_t utcOffsetSeconds) {
    return FloorDiv(unixSeconds + utcOffsetSeconds, kDay);
}

std::int64_t DayStart(std::int64_t unixSeconds, std::int64_t utcOffsetSeconds) {
    return DayNumber(unixSeconds, utcOffsetSeconds) * kDay - utcOffsetSeconds;
}

std::int64_t WeekStart(std::int64_t unixSeconds, std::int64_t utcOffsetSeconds) {
    const std::int64_t day = DayNumber(unixSeconds, utcOffsetSeconds);
    // 1970-01-01 was a Thursday: Monday-based weekday = (day + 3) mod 7.
    const std::int64_t weekday = ((day + 3) % 7 + 7) % 7;
    // Day 0 has weekday 3, so its week began on day -3.
    return (day - weekday) * kDay - utcOffsetSeconds;
}

}  // namespace finshot::server::time
