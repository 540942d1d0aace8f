/*
 * Stateless calendar and counter arithmetic for missions and check-ins; callers pass in the
 * current day and stored progress.
 */
#include "server/rules/Progression.h"

#include <algorithm>

namespace finshot::server::rules {

std::int32_t Weekday(std::int64_t dayNumber) {
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    return static_cast<std::int32_t>(((dayNumber + 4) % 7 + 7) % 7) + 1;
}

bool OfferedOn(std::span<const std::int32_t> days, std::int32_t weekday) {
    return days.empty() || std::find(days.begin(), days.end(), weekday) != days.end();
}

std::int32_t AddProgress(std::int32_t progress, std::int32_t add, std::int32_t target) {
    // Summed in 64 bits so that a large `add` cannot overflow before the clamp.
    const std::int64_t sum = std::int64_t{progress} + add;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::max(target, 0)));
}

CheckInDay NextCheckIn(std::optional<LastCheckIn> last, std::int64_t today, std::int32_t cycleDays) {
    if (cycleDays < 1) cycleDays = 1;
    if (!last || last->day < 1) return {1, false};
    // A claim dated after today also counts as today's.
    if (last->date >= today) return {std::clamp(last->day, 1, cycleDays), true};
    return {last->day % cycleDays + 1, false};
}

}  // namespace finshot::server::rules
