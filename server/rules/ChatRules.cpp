/*
 * Cleans chat text and limits how fast lines may be sent. The cleaner decodes one UTF-8 sequence
 * at a time and copies only whole, valid ones; the emoji test is separate and changes nothing. The
 * budget is a token bucket: Take refills it from the time since the previous call, and Full
 * computes the same refill without storing it, so both need the same clock and settings.
 */
#include "server/rules/ChatRules.h"

#include <algorithm>

namespace finshot::server::rules {

namespace {

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::optional<std::string> CleanChatLine(std::string_view text, std::int32_t maxChars) {
    std::string out;
    std::int32_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < maxChars;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = SequenceLength(lead);
        // The length test guards the loop below, so a sequence cut off by the end of the text is
        // never read past it.
        bool valid = n > 0 && i + n <= text.size();
        std::uint32_t cp = n == 1 ? lead : (n == 2 ? lead & 0x1Fu : n == 3 ? lead & 0x0Fu : lead & 0x07u);
        for (std::size_t k = 1; valid && k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if (valid && ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                      (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (!valid) {
            // Only one byte is dropped, so a good character after a broken lead byte survives:
            // bytes E2 41 yield "A".
            ++i;
            continue;
        }
        const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
        if (!control) {
            out.append(text.substr(i, n));
            ++chars;
        }
        i += n;
    }
    // The cut came before the trim, so leading spaces use up maxChars: "  abc" with 3 gives "a".
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    out.erase(0, first);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

bool IsEmojiLine(std::string_view text) {
    constexpr std::string_view open = "<sprite name=\"", close = "\">";
    if (text.size() <= open.size() + close.size() || !text.starts_with(open) || !text.ends_with(close)) return false;
    const std::string_view name = text.substr(open.size(), text.size() - open.size() - close.size());
    return name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
           });
}

// With burst 3 and 2 seconds per line, three lines pass at 0, one at 1 is refused with 0.5 left,
// and one at 2 passes: a refusal keeps the fraction earned.
bool ChatBudget::Take(double now, std::int32_t burst, double secondsPerLine) {
    const double cap = std::max(1, burst);
    if (allowance_ < 0) {
        allowance_ = cap;
        at_ = now;
    }
    if (secondsPerLine > 0) allowance_ = std::min(cap, allowance_ + (now - at_) / secondsPerLine);
    at_ = now;
    if (allowance_ < 1) return false;
    allowance_ -= 1;
    return true;
}

bool ChatBudget::Full(double now, std::int32_t burst, double secondsPerLine) const {
    if (allowance_ < 0) return true;
    const double cap = std::max(1, burst);
    return secondsPerLine <= 0 ? allowance_ >= cap : allowance_ + (now - at_) / secondsPerLine >= cap;
}

}  // namespace finshot::server::rules
