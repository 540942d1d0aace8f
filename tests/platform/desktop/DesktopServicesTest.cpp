/*
 * Checks that clipboard text can be read back when there is no window, and that the address filter
 * admits https, http and mailto while refusing other schemes, bare host names, empty text and
 * addresses containing spaces or line breaks.
 */
#include "platform/clipboard/Clipboard.h"
#include "platform/url/OpenUrl.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Clipboard, WithoutAWindowTheProcessKeepsTheText) {
    EXPECT_TRUE(clipboard::SetText("player01"));
    EXPECT_EQ(clipboard::GetText(), "player01");
}

TEST(OpenUrl, OnlyWebAddressesReachTheDesktop) {
    for (const char* good : {"https://example.org/page", "http://127.0.0.1:8082/", "mailto:help@example.org"})
        EXPECT_TRUE(url::IsOpenable(good)) << good;
    for (const char* bad : {"market://details?id=x", "fb://page/1", "file:///etc/passwd", "javascript:alert(1)",
                            "https://a b", "https://x\n", "", "example.org"})
        EXPECT_FALSE(url::IsOpenable(bad)) << bad;
    // No window in tests: nothing is launched.
    EXPECT_FALSE(url::Open("https://example.org/"));
}

}  // namespace
}  // namespace platform
