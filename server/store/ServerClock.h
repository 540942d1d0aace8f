#pragma once
// The server's one clock: unix time, moved by a fixed shift (a test setting), and the server
// day that starts at a configured time of day in UTC (default midnight). Every daily or
// weekly rule (check-in, missions, rankings, gift codes) reads time through one of these, so
// moving the clock moves all of them together.
#include <cstdint>
#include <functional>

namespace finshot::server {

class ServerClock {
public:
    ServerClock() = default;
    // dayStartSeconds: seconds after 00:00 UTC at which a server day begins (0..86399).
    ServerClock(std::int64_t dayStartSeconds, std::int64_t shiftSeconds)
        : dayStart_(dayStartSeconds), shift_(shiftSeconds) {}

    // Unix seconds as the server sees them.
    std::int64_t Now() const;
    // Days since 1970-01-01 in server days.
    std::int64_t Today() const { return DayOf(Now()); }
    std::int64_t DayOf(std::int64_t unixSeconds) const;
    // Unix time where the server day holding unixSeconds began.
    std::int64_t DayStartOf(std::int64_t unixSeconds) const;
    // The offset the calendar functions of ServerTime.h take.
    std::int64_t UtcOffsetSeconds() const { return -dayStart_; }

    std::int64_t dayStartSeconds() const { return dayStart_; }
    std::int64_t shiftSeconds() const { return shift_; }

    // Tests may replace the system clock underneath (the shift still applies).
    std::function<std::int64_t()> source;

private:
    std::int64_t dayStart_ = 0;
    std::int64_t shift_ = 0;
};

}  // namespace finshot::server
