#pragma once
// Day and week boundaries of the server's calendar (a fixed offset from UTC).
#include <cstdint>

namespace finshot::server::time {

// Days since 1970-01-01 in server time.
std::int64_t DayNumber(std::int64_t unixSeconds, std::int64_t utcOffsetSeconds);
// Unix time where the server day holding unixSeconds began.
std::int64_t DayStart(std::int64_t unixSeconds, std::int64_t utcOffsetSeconds);
// Unix time where the server week (Monday first) holding unixSeconds began.
std::int64_t WeekStart(std::int64_t unixSeconds, std::int64_t utcOffsetSeconds);

}  // namespace finshot::server::time
