#include "client/core/UnicodeText.h"

#include <gtest/gtest.h>

using namespace finshot;

namespace {

TEST(UnicodeText, CaseAndSpaceFollowUnicodeNotAscii) {
    struct Case {
        const char* in;
        const char* lower;
        const char* trimmed;
    };
    const Case cases[] = {
        {"PlAyEr", "player", "PlAyEr"},
        // A Vietnamese name: letters with two marks, and "Đ", which ASCII rules leave alone.
        {"ĐẶNG Thị ÁNH", "đặng thị ánh", "ĐẶNG Thị ÁNH"},
        // No-break space, ideographic space and a tab around it, space inside kept.
        {"\u00a0\u3000\tCá Heo \u00a0", "\u00a0\u3000\tcá heo \u00a0", "Cá Heo"},
        {"\u00a0 \u2003", "\u00a0 \u2003", ""},
        // Not UTF-8: kept byte for byte, trimmed only where the spaces are plain.
        {" A\xff ", " A\xff ", "A\xff"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnicodeText::Lower(c.in), c.lower) << c.in;
        EXPECT_EQ(UnicodeText::Trim(c.in), c.trimmed) << c.in;
    }
    EXPECT_TRUE(UnicodeText::IsBlank("\u00a0\u3000"));
    EXPECT_FALSE(UnicodeText::IsBlank("\u00a0x"));
}

}  // namespace
