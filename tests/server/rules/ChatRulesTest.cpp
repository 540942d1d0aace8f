// Chat lines: what is kept of a line, the one emoji form, and the per-player rate.
#include "server/rules/ChatRules.h"

#include <gtest/gtest.h>

namespace finshot::server::rules {
namespace {

TEST(ChatRules, LinesLoseControlsAndBrokenBytesAndAreCutByCharacters) {
    const struct {
        std::string in;
        std::optional<std::string> out;
    } cases[] = {
        {"hello", "hello"},
        {"  padded  ", "padded"},
        {"a\tb\nc\rd\x7f" "e", "abcde"},
        {"c1 \xc2\x85gone", "c1 gone"},              // U+0085, a C1 control
        {"H\xe1\xba\xbf l\xc3\xb4", "H\xe1\xba\xbf l\xc3\xb4"},  // Vietnamese letters stay whole
        {"bad \xff\xfe\xc3", "bad"},                // stray bytes and a cut-off sequence go
        {"\xed\xa0\x80x", "x"},                     // an encoded surrogate is not text
        {"0123456789abc", "0123456789"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"\x01\x02   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanChatLine(c.in, 10), c.out) << c.in;
}

TEST(ChatRules, AnEmojiLineIsOneInlinePicture) {
    EXPECT_TRUE(IsEmojiLine("<sprite name=\"smile_2\">"));
    for (const char* bad : {"<sprite name=\"\">", "<sprite name=\"a\"><b>", "x<sprite name=\"a\">",
                            "<sprite name=\"a b\">", "<sprite name=\"a\\\">", "<color=red>"})
        EXPECT_FALSE(IsEmojiLine(bad)) << bad;
}

TEST(ChatRules, ABurstPassesThenOneLinePerWait) {
    ChatBudget b;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(b.Take(100.0, 3, 2.0)) << i;
    EXPECT_FALSE(b.Take(100.5, 3, 2.0));
    EXPECT_FALSE(b.Take(101.9, 3, 2.0));
    EXPECT_TRUE(b.Take(102.1, 3, 2.0));
    EXPECT_FALSE(b.Take(102.2, 3, 2.0));
    // A long pause gives back the burst, no more.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(b.Take(1000.0, 3, 2.0)) << i;
    EXPECT_FALSE(b.Take(1000.0, 3, 2.0));
}

TEST(ChatRules, ABookOfBudgetsForgetsKeysThatRefilledAndKeepsThoseStillThrottled) {
    BudgetBook<int> book;
    // A throttled key survives every pruning while it has not refilled.
    EXPECT_TRUE(book.Take(-1, 0.0, 1, 30.0));
    for (int key = 0; key < 5000; ++key) EXPECT_TRUE(book.Take(key, 10.0 + key * 0.001, 1, 30.0)) << key;
    EXPECT_FALSE(book.Take(-1, 15.0, 1, 30.0));
    // Long after, the keys of the flood have refilled and go at the next pruning, which a
    // second flood brings on: the book holds at most about twice the keys still throttled.
    for (int key = 0; key < 4000; ++key) book.Take(100000 + key, 1000.0, 1, 30.0);
    EXPECT_LT(book.size(), 4500u);
    EXPECT_TRUE(book.Take(-1, 1000.0, 1, 30.0));
}

}  // namespace
}  // namespace finshot::server::rules
