/*
 * Checks that a byte string is well-formed UTF-8 by decoding each sequence to its code point and
 * rejecting truncated, overlong, surrogate and out-of-range ones; empty text passes.
 */
#include "platform/crypto/Utf8.h"

#include <cstdint>

namespace platform::crypto {

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const std::uint8_t lead = *p++;
        if (lead < 0x80) continue;
        int more = 0;
        std::uint32_t cp = 0;
        // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which
        // need one byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            cp = lead & 0x07u;
        } else {
            return false;
        }
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0u) != 0x80u) return false;
            // Each continuation byte adds six bits: E2 82 AC builds up as 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3Fu);
        }
        p += more;
        if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000)) return false;  // overlong
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;                              // surrogate
        if (cp > 0x10FFFF) return false;
    }
    return true;
}

}  // namespace platform::crypto
