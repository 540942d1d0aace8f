/*
 * Decides which names, passwords, device ids and texts are acceptable. User names and device ids
 * are plain ASCII and are checked byte by byte; passwords and free texts go through Scan, which
 * has Next take one code point at a time off the front of its view. Nothing is kept between calls,
 * and a refusal shows in the return value alone.
 */
#include "server/store/Validation.h"

#include <cstdint>

namespace finshot::server::validation {

namespace {

// Decodes one code point; empty on a malformed, overlong or surrogate sequence.
std::optional<char32_t> Next(std::string_view& text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t size = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        size = 1;
        cp = lead;
    } else if ((lead & 0xe0) == 0xc0) {
        size = 2;
        cp = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        size = 3;
        cp = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        size = 4;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // Has to come before the loop, which would otherwise read past the end of a sequence cut off
    // mid-character.
    if (text.size() < size) return std::nullopt;
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte(i) & 0x3f);
    }
    // Smallest code point each sequence size may carry, indexed by size: C0 80 decodes to 0 with
    // size 2, which is below 0x80, so it is refused as overlong.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[size] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
    text.remove_prefix(size);
    return cp;
}

bool Control(char32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029; }

bool Space(char32_t cp) { return cp == ' ' || cp == 0xa0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200b); }

// Checks every character and the length; blank texts are refused when notBlank.
bool Scan(std::string_view text, std::size_t min, std::size_t max, bool multiline, bool notBlank) {
    std::size_t units = 0;
    bool visible = false;
    while (!text.empty()) {
        const auto cp = Next(text);
        if (!cp) return false;
        if (Control(*cp) && !(multiline && (*cp == '\n' || *cp == '\t' || *cp == '\r'))) return false;
        if (!Space(*cp) && !Control(*cp)) visible = true;
        // Code points from 0x10000 up need a surrogate pair in UTF-16, so eight of U+1F600 count
        // as 16 and exceed a maximum of 15.
        units += *cp >= 0x10000 ? 2 : 1;
        if (units > max) return false;
    }
    return units >= min && (visible || !notBlank);
}

}  // namespace

std::optional<std::size_t> Utf16Length(std::string_view text) {
    std::size_t units = 0;
    while (!text.empty()) {
        const auto cp = Next(text);
        if (!cp) return std::nullopt;
        units += *cp >= 0x10000 ? 2 : 1;
    }
    return units;
}

bool UserName(std::string_view text) {
    if (text.size() < kMinUserName || text.size() > kMaxUserName) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool Password(std::string_view text) { return Scan(text, kMinPassword, kMaxPassword, false, false); }

bool DeviceId(std::string_view text) {
    if (text.empty() || text.size() > kMaxDeviceId) return false;
    for (char c : text) {
        // Bytes of 0x80 and up fail whether char is signed (negative, so below 0x21) or unsigned
        // (above 0x7e).
        if (c < 0x21 || c > 0x7e) return false;
    }
    return true;
}

bool Text(std::string_view text, std::size_t min, std::size_t max, bool multiline) {
    // A minimum of 0 makes the text optional, so a blank one passes; with any other minimum,
    // spaces alone are refused.
    return Scan(text, min, max, multiline, min > 0);
}

}  // namespace finshot::server::validation
