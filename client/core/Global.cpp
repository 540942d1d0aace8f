/*
 * Formats coin amounts, undoes backslash escapes in text and opens the configured homepage. The
 * escape reader is the main part: unEscape scans the input once, takes hex digits through ReadHex
 * and writes numbered characters through AppendUtf8, so its output is UTF-8 whatever escape named
 * the character.
 */
#include "client/core/Global.h"

#include "client/core/Config.h"
#include "client/core/PlatformHooks.h"
#include "platform/log/Log.h"

namespace finshot {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lead byte carries the top bits and each following byte six more. 0xE9 gives 0xC0 | 3 and
// 0x80 | 0x29, the bytes C3 A9. Surrogate halves are not filtered here, so the caller must replace
// them first.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads exactly n hex digits at s[i...]; -1 when they are not there.
long ReadHex(std::string_view s, std::size_t i, std::size_t n) {
    // Failure can be told from a value because digits never give a negative number; the callers
    // ask for at most four, so v stays within 0xFFFF.
    if (i + n > s.size()) return -1;
    long v = 0;
    for (std::size_t k = 0; k < n; ++k) {
        int d = HexDigit(s[i + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

std::string Global::CoinToString(std::int64_t coin) { return FormatNumber(coin, "N0", Config::MoneyFormat()); }

// A malformed escape gives nullopt for the whole text, and what was decoded before it is dropped.
// Each case must leave i on the last character it used, because the loop's own ++i then moves to
// the next one.
std::optional<std::string> Global::unEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return std::nullopt;  // a lone trailing backslash
        c = s[i];
        switch (c) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'v': out += '\v'; break;
            case 'f': out += '\f'; break;
            case 'r': out += '\r'; break;
            case 'e': out += '\x1B'; break;
            case 'x': {
                long v = ReadHex(s, i + 1, 2);
                if (v < 0) return std::nullopt;
                // The two digits name a character, not a raw byte: values from 80 up become two
                // bytes.
                AppendUtf8(out, static_cast<std::uint32_t>(v));
                i += 2;
                break;
            }
            case 'u': {
                long v = ReadHex(s, i + 1, 4);
                if (v < 0) return std::nullopt;
                i += 4;
                std::uint32_t cp = static_cast<std::uint32_t>(v);
                // A surrogate pair written as two escapes is one character.
                if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < s.size() && s[i + 1] == '\\' && s[i + 2] == 'u') {
                    long lo = ReadHex(s, i + 3, 4);
                    if (lo >= 0xDC00 && lo < 0xE000) {
                        // Each half holds ten bits. For D83D and DE00 this is 0x10000 + 0xF400 +
                        // 0x200 = 0x1F600. If the second escape is not a low half, i stays put and
                        // that escape is decoded by itself on the next pass.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(lo) - 0xDC00);
                        i += 6;
                    }
                }
                if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;  // an unpaired half has no UTF-8 form
                AppendUtf8(out, cp);
                break;
            }
            case 'c': {
                if (i + 1 >= s.size()) return std::nullopt;
                char l = s[++i];
                // Control letters ignore case: "\cj" becomes 'J' - '@' = 10, a line feed.
                if (l >= 'a' && l <= 'z') l = static_cast<char>(l - 'a' + 'A');
                if (l < '@' || l > '_') return std::nullopt;
                out += static_cast<char>(l - '@');
                break;
            }
            default:
                if (c >= '0' && c <= '7') {
                    int v = 0, n = 0;
                    // Takes one to three octal digits, starting with the one already in c: "\101"
                    // gives 65, the letter A. The loop stops one past the last digit, so i is
                    // stepped back. The mask keeps the low eight bits, so "\777" (511) becomes
                    // 255.
                    while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') {
                        v = v * 8 + (s[i] - '0');
                        ++i;
                        ++n;
                    }
                    --i;
                    AppendUtf8(out, static_cast<std::uint32_t>(v & 0xFF));
                } else {
                    out += c;  // any other escaped character stands for itself
                }
        }
    }
    return out;
}

void Global::OpenStore() {
    if (Config::Homepage.empty()) {
        finshot::log::Warn("no homepage is configured; nothing to open");
        return;
    }
    PlatformHooks::OpenURL(Config::Homepage);
}

}  // namespace finshot
