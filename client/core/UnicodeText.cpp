/*
 * Lower-cases and trims UTF-8 text with ICU. Lower checks the whole text first and returns
 * malformed input unchanged, while Trim only decodes inwards from each end and stops at the first
 * malformed sequence or non-space character.
 */
#include "client/core/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace finshot::UnicodeText {

namespace {

bool ValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // U8_NEXT advances i by itself and gives a negative c for a malformed sequence.
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

std::string Lower(std::string_view utf8) {
    if (!ValidUtf8(utf8)) return std::string(utf8);
    std::string out;
    // The root locale: the same result on every machine, whatever its language settings.
    icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

std::string Trim(std::string_view utf8) {
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t n = static_cast<int32_t>(utf8.size());
    int32_t begin = 0;
    while (begin < n) {
        // Decodes with a copy, so begin moves only past a character known to be white space.
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(p, next, n, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    int32_t end = n;
    while (end > begin) {
        int32_t prev = end;
        UChar32 c;
        // begin is the lower limit, so the backward step cannot enter the part already trimmed.
        // For text that is all white space, begin equals n, this loop does not run and the result
        // is empty.
        U8_PREV(p, begin, prev, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = prev;
    }
    return std::string(utf8.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

bool IsBlank(std::string_view utf8) { return Trim(utf8).empty(); }

}  // namespace finshot::UnicodeText
