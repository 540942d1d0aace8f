/*
 * Checks FormatNumber for integers and reals against tables of exact output, both in the invariant
 * form and with the money format. The money format depends on the language in use, which is shared
 * state, so the integer test switches to Vietnamese and back. Formats that are not supported fall
 * back to the plain form.
 */
#include "client/core/Config.h"
#include "client/core/NumberFormat.h"
#include "client/core/Texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace finshot;

namespace {

TEST(NumberFormat, IntegersByFormat) {
    struct Case {
        long long value;
        const char* format;
        const char* invariant;
        const char* money;
    };
    // Only the group separator differs between the two columns: with "N2" the money form of 1234
    // is "1.234.00", with a dot in both roles. "D5" pads the digits to five without counting the
    // sign. The smallest long long has no positive counterpart in its type, so it catches code
    // that simply negates the value.
    const Case cases[] = {
        {0, "N0", "0", "0"},
        {999, "N0", "999", "999"},
        {1000, "N0", "1,000", "1.000"},
        {100000, "N0", "100,000", "100.000"},
        {-1234567, "N0", "-1,234,567", "-1.234.567"},
        {std::numeric_limits<long long>::min(), "N0", "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"},
        {1234, "N2", "1,234.00", "1.234.00"},
        {1234, "N", "1,234.00", "1.234.00"},
        {42, "D5", "00042", "00042"},
        {-42, "d5", "-00042", "-00042"},
        {1234, "F1", "1234.0", "1234.0"},
        {1234, "", "1234", "1234"},
        {1234, "G", "1234", "1234"},
    };
    // The money format with dots: the Vietnamese one.
    ASSERT_TRUE(texts::Use("vi"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatNumber(c.value, c.format), c.invariant);
        EXPECT_EQ(FormatNumber(c.value, c.format, Config::MoneyFormat()), c.money);
    }
    // The language outlives this test, so it is set back for the tests that expect English
    // separators.
    texts::Use("en");
}

TEST(NumberFormat, RealsByFormat) {
    struct Case {
        double value;
        bool single;
        const char* format;
        const char* shown;
    };
    // The second column picks the overload: true formats the value as a float, false as a double.
    const Case cases[] = {
        {0.1, true, "", "0.1"},          // shortest digits of the float, not 0.100000001
        {3, true, "", "3"},
        {-0.25, true, "", "-0.25"},
        {1e20, true, "", "1E+20"},
        {1.5e-7, false, "", "1.5E-07"},
        {0.0001, false, "", "0.0001"},
        {2.5, true, "N0", "3"},          // midpoints away from zero
        {-2.5, true, "N0", "-3"},
        {0.4, true, "N0", "0"},
        {-0.4, true, "N0", "0"},         // shows as zero: no sign
        {999.5, false, "N0", "1,000"},
        {1234.567, false, "N2", "1,234.57"},
        {0.125, false, "F2", "0.13"},
        {1.005, false, "F2", "1.01"},    // rounds the shown digits, not the binary value
        {7, false, "F0", "7"},
        {std::nan(""), false, "N0", "NaN"},
        {-INFINITY, false, "", "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        // The table stores doubles, so the cast is what selects the float overload and its shorter
        // digits.
        if (c.single)
            EXPECT_EQ(FormatNumber(static_cast<float>(c.value), c.format), c.shown);
        else
            EXPECT_EQ(FormatNumber(c.value, c.format), c.shown);
    }
}

// An unknown pattern, or one meant for another number type, must still show the number.
TEST(NumberFormat, UnsupportedFormatFallsBackToThePlainForm) {
    EXPECT_EQ(FormatNumber(1234, "#,##0"), "1234");
    EXPECT_EQ(FormatNumber(1.5, "D2"), "1.5");  // D is for integers only
}

}  // namespace
