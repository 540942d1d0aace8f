#include "client/account/ToLowerInputFieldOnEndEdit.h"

#include <cwctype>

namespace finshot {
namespace {

// Lower case by code point under the process locale, so letters beyond ASCII change where
// the locale knows them.
std::string ToLower(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > text.size()) {  // not UTF-8: keep the byte
            out.push_back(text[i++]);
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        const char32_t lower = static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(cp)));
        if (lower == cp || lower > 0x10FFFF) {
            out.append(text, i, len);
        } else if (lower < 0x80) {
            out.push_back(static_cast<char>(lower));
        } else if (lower < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (lower >> 6)));
            out.push_back(static_cast<char>(0x80 | (lower & 0x3F)));
        } else if (lower < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (lower >> 12)));
            out.push_back(static_cast<char>(0x80 | ((lower >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (lower & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (lower >> 18)));
            out.push_back(static_cast<char>(0x80 | ((lower >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((lower >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (lower & 0x3F)));
        }
        i += len;
    }
    return out;
}

}  // namespace

std::string ToLowerInputFieldOnEndEdit::Normalise(const std::string& text) const { return ToLower(text); }

}  // namespace finshot
