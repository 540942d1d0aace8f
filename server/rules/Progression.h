#pragma once
// Daily rules of missions and the check-in cycle, on server day numbers (days since
// 1970-01-01 in server time, see server/store/ServerClock.h).
#include <cstdint>
#include <optional>
#include <span>

namespace finshot::server::rules {

// Day of the week of a server day: Sunday = 1 ... Saturday = 7 (the client's "date").
std::int32_t Weekday(std::int64_t dayNumber);
// A mission offered on the listed days (empty: every day) is offered on `weekday`.
bool OfferedOn(std::span<const std::int32_t> days, std::int32_t weekday);

// Progress after `add` more, kept within 0..target.
std::int32_t AddProgress(std::int32_t progress, std::int32_t add, std::int32_t target);

// The check-in cycle counts check-ins, not a streak: a missed day neither loses nor skips a
// reward, the next check-in pays the day after the last one claimed, and the cycle wraps.
struct LastCheckIn {
    std::int32_t day = 0;       // day of the cycle claimed
    std::int64_t date = 0;      // server day it was claimed on
};
struct CheckInDay {
    std::int32_t day = 1;       // the day shown as reached (today's if already claimed)
    bool checkedToday = false;
};
CheckInDay NextCheckIn(std::optional<LastCheckIn> last, std::int64_t today, std::int32_t cycleDays);

}  // namespace finshot::server::rules
