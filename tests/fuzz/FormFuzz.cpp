// Form bodies: a parsed form re-encoded with escapes parses back to the same pairs.
#include "FuzzTarget.h"

#include "server/api/FormBody.h"

using namespace finshot::server;

namespace {

// Escapes every byte, even letters ('a' becomes %61), so a '&', '=', '+' or '%' inside a name or
// value cannot be taken for form syntax.
std::string Escape(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        out += '%';
        out += kDigits[c >> 4];
        out += kDigits[c & 0xf];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto form = ParseForm(finshot::fuzz::Text(data, size));
    if (!form) return 0;
    std::string again;
    for (const auto& pair : *form) {
        // Pairs with nothing in them are left out of the rebuilt form. The comparison loop below
        // must skip the same ones, or the two sides fall out of step.
        if (pair.name.empty() && pair.value.empty()) continue;
        if (!again.empty()) again += '&';
        again += Escape(pair.name) + "=" + Escape(pair.value);
    }
    const auto back = ParseForm(again);
    finshot::fuzz::Check(back.has_value(), "re-escaped form refused");
    std::size_t kept = 0;
    for (const auto& pair : *form) {
        if (pair.name.empty() && pair.value.empty()) continue;
        // The bound is tested first, so a shorter second parse fails the check instead of being
        // indexed past its end.
        finshot::fuzz::Check(kept < back->size() && (*back)[kept].name == pair.name && (*back)[kept].value == pair.value,
                             "form pair changed");
        ++kept;
    }
    // Catches extra pairs at the end, which the loop would not notice.
    finshot::fuzz::Check(kept == back->size(), "form pair count changed");
    if (!form->empty()) (void)FindField(*form, (*form)[0].name);
    return 0;
}
