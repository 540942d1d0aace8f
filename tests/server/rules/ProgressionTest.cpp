/*
 * Pins down the weekday, progress and check-in arithmetic with plain numbers; days are counted
 * from 1970-01-01 and passed in, so no clock or store is involved.
 */
#include "server/rules/Progression.h"

#include <gtest/gtest.h>

#include <vector>

namespace finshot::server::rules {
namespace {

TEST(Progression, WeekdayCountsFromSundayAsOne) {
    EXPECT_EQ(Weekday(0), 5);       // 1970-01-01, a Thursday
    EXPECT_EQ(Weekday(3), 1);       // the Sunday after
    EXPECT_EQ(Weekday(20451), 2);   // 2025-12-29, a Monday
    EXPECT_EQ(Weekday(-1), 4);      // before 1970 too
    const std::vector<std::int32_t> mondayThursday{2, 5};
    // An empty list sets no limit: weekday 3 is offered here, yet refused by the list of 2 and 5.
    EXPECT_TRUE(OfferedOn({}, 3));
    EXPECT_TRUE(OfferedOn(mondayThursday, 5));
    EXPECT_FALSE(OfferedOn(mondayThursday, 3));
}

TEST(Progression, ProgressStaysWithinTheTarget) {
    EXPECT_EQ(AddProgress(3, 1, 10), 4);
    EXPECT_EQ(AddProgress(10, 1, 10), 10);
    EXPECT_EQ(AddProgress(9, 5, 10), 10);
    EXPECT_EQ(AddProgress(2'147'483'647, 1, 2'147'483'647), 2'147'483'647);  // no overflow
}

TEST(Progression, CheckInCycleCountsCheckInsAndWraps) {
    struct Case {
        const char* what;
        std::optional<LastCheckIn> last;
        std::int64_t today;
        CheckInDay expected;
    };
    // Once the last check-in lies in the past, the expected day is its day modulo 7, plus 1,
    // however long the gap: 3 gives 4, 7 gives 1, and 9 gives 2 + 1 = 3. If today is the same date
    // or an earlier one, the stored day is repeated.
    const Case cases[] = {
        {"never checked in", std::nullopt, 100, {1, false}},
        {"checked in today", LastCheckIn{3, 100}, 100, {3, true}},
        {"yesterday", LastCheckIn{3, 99}, 100, {4, false}},
        {"missed days keep the place", LastCheckIn{3, 90}, 100, {4, false}},
        {"after the seventh day", LastCheckIn{7, 99}, 100, {1, false}},
        {"a clock moved back still counts as today", LastCheckIn{2, 101}, 100, {2, true}},
        {"a cycle that got shorter", LastCheckIn{9, 99}, 100, {3, false}},
    };
    for (const Case& c : cases) {
        const CheckInDay got = NextCheckIn(c.last, c.today, 7);
        EXPECT_EQ(got.day, c.expected.day) << c.what;
        EXPECT_EQ(got.checkedToday, c.expected.checkedToday) << c.what;
    }
}

}  // namespace
}  // namespace finshot::server::rules
