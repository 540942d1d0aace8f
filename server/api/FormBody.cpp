/*
 * Cuts a form body at each "&" and each part at its first "=", and only then turns escapes into
 * bytes, so an escaped "&" or "=" stays inside its text. One broken escape refuses the whole body.
 * Fields keep their order and repeats, and FindField searches them from the front.
 */
#include "server/api/FormBody.h"

namespace finshot::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so at i = 0 the test 0 + 2 >=
            // 2 refuses it.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%2B" gives 2 * 16 + 11 = 43, a literal "+" that is not read again as a blank.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<FormPair>> ParseForm(std::string_view body) {
    std::vector<FormPair> form;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view part = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (part.empty()) continue;
        const std::size_t eq = part.find('=');
        auto name = Decode(part.substr(0, eq));
        // A part without "=" is a name with an empty value; "a=b=c" gives "a" and "b=c".
        auto value = Decode(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        form.push_back({std::move(*name), std::move(*value)});
    }
    return form;
}

std::optional<std::string> FindField(const std::vector<FormPair>& form, std::string_view name) {
    for (const auto& pair : form)
        if (pair.name == name) return pair.value;
    return std::nullopt;
}

}  // namespace finshot::server
