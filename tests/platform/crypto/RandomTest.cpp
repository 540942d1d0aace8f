/*
 * Checks that hex text has two lowercase digits per byte, leading zeros included, and that random
 * hex has the right length.
 */
#include "platform/crypto/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace crypto = platform::crypto;

TEST(Random, HexIsTwoLowercaseDigitsPerByte) {
    const std::array<std::uint8_t, 4> bytes{0x00, 0x7f, 0xa5, 0xff};
    EXPECT_EQ(crypto::Hex(bytes), "007fa5ff");
    EXPECT_EQ(crypto::RandomHex(0), "");
    const std::string a = crypto::RandomHex(32), b = crypto::RandomHex(32);
    EXPECT_EQ(a.size(), 64u);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
    // Two equal draws of 32 random bytes are practically impossible.
    EXPECT_NE(a, b);
}
