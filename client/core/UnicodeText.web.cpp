// In the browser: its own case mapping (locale-independent, like ICU's root locale) and
// white space as Unicode's White_Space property lists it.
#include "client/core/UnicodeText.h"

#include <emscripten.h>

#include <cstdlib>

EM_JS(char*, finshot_text_lower, (const char* text), {
    const s = UTF8ToString(text).toLowerCase();
    const size = lengthBytesUTF8(s) + 1;
    const out = _malloc(size);
    stringToUTF8(s, out, size);
    return out;
});

namespace finshot::UnicodeText {

namespace {

// The code point at the start of text and its length in bytes; 0 bytes when not UTF-8.
std::size_t Next(std::string_view text, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t size = lead < 0x80 ? 1 : (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;
    if (size == 0 || size > text.size()) return 0;
    cp = size == 1 ? lead : size == 2 ? lead & 0x1f : size == 3 ? lead & 0x0f : lead & 0x07;
    for (std::size_t k = 1; k < size; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if ((c & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3f);
    }
    return size;
}

bool ValidUtf8(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Next(s.substr(i), cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
           c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

}  // namespace

std::string Lower(std::string_view utf8) {
    if (!ValidUtf8(utf8)) return std::string(utf8);
    const std::string text(utf8);
    char* out = finshot_text_lower(text.c_str());
    std::string result(out);
    std::free(out);
    return result;
}

std::string Trim(std::string_view utf8) {
    // Split into code points; stop at the first byte that is not UTF-8, as the desktop does.
    std::size_t begin = 0;
    char32_t cp;
    while (begin < utf8.size()) {
        const std::size_t n = Next(utf8.substr(begin), cp);
        if (n == 0 || !IsWhiteSpace(cp)) break;
        begin += n;
    }
    std::size_t end = utf8.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(utf8[start]) & 0xc0) == 0x80) --start;
        const std::size_t n = Next(utf8.substr(start, end - start), cp);
        if (n != end - start || !IsWhiteSpace(cp)) break;
        end = start;
    }
    return std::string(utf8.substr(begin, end - begin));
}

bool IsBlank(std::string_view utf8) { return Trim(utf8).empty(); }

}  // namespace finshot::UnicodeText
