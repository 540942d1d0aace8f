/*
 * Builds label text from numbers in steps: the format text is parsed into a kind and a digit
 * count, the magnitude becomes a string of decimal digits, and the kind decides how these are
 * padded, grouped or rounded. Integers go straight to digits, while reals pass through Shortest
 * and then Plain or Fixed. Rounding works on the digit text, not on binary arithmetic. The sign is
 * kept apart and put in front at the end, so the helpers see magnitudes only. An unsupported
 * format logs a warning and falls back to the plain form.
 */
#include "client/core/NumberFormat.h"

#include "platform/log/Log.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace finshot {

namespace {

// A standard numeric format pattern: its kind letter and optional digit count ("N0", "D6").
struct FormatPattern {
    char kind = 'G';  // G (plain), N, F, D
    int digits = -1;  // -1: the kind's default
};

// Accepts either letter case and a count up to 99: "n2" gives {N, 2}, "N" gives {N, -1}, and "N2x"
// or "X1" gives nothing.
std::optional<FormatPattern> ParseFormatPattern(std::string_view format) {
    if (format.empty()) return FormatPattern{};
    char k = format[0];
    if (k >= 'a' && k <= 'z') k = static_cast<char>(k - 'a' + 'A');
    if (k != 'G' && k != 'N' && k != 'F' && k != 'D') return std::nullopt;
    FormatPattern s{k, -1};
    if (format.size() > 1) {
        int d = 0;
        auto [p, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), d);
        if (ec != std::errc{} || p != format.data() + format.size() || d > 99) return std::nullopt;
        s.digits = d;
    }
    return s;
}

void WarnUnknown(std::string_view format) {
    finshot::log::Warn("number format '{}' is not supported; showing the plain form", format);
}

std::string Group(const std::string& digits, const NumberFormat& info) {
    // A size of zero or less turns grouping off and also keeps the modulo below from dividing by
    // zero.
    if (info.NumberGroupSize <= 0) return digits;
    const std::size_t size = static_cast<std::size_t>(info.NumberGroupSize);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes wherever the digits still to come form whole groups. For "1234567" and
        // size 3 that is before index 1 (6 left) and index 4 (3 left), giving "1,234,567".
        if (i > 0 && (n - i) % size == 0) out += info.NumberGroupSeparator;
        out += digits[i];
    }
    return out;
}

// Shortest round-trip decimal digits and the decimal exponent of the first digit.
struct Decimal {
    std::string digits;  // no leading zeros; "0" for zero
    // For example, 1234.5 is digits "12345" with exponent 3.
    int exponent = 0;    // value = 0.d1d2... * 10^(exponent + 1)
};

// Needs a finite value, since the parsing below relies on the "e" of scientific notation;
// FormatReal deals with NaN and infinity first.
Decimal Shortest(double value, bool single) {
    char buf[64];
    // A float is converted as a float, because the shortest digits of its double form would be
    // longer: 0.1f would show as 0.10000000149011612.
    std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::scientific)
                                    : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    Decimal d;
    std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') d.digits += text[i];
    // atoi takes the sign and leading zeros of the exponent, so "+03" reads as 3.
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits == "0") d.exponent = 0;
    return d;
}

// The integer part and `decimals` fraction digits of |value|, rounded half away from zero.
void Fixed(const Decimal& d, int decimals, std::string& intPart, std::string& fraction) {
    // Digit i of d.digits has weight 10^(exponent - i).
    const int firstKept = -decimals;  // weight of the last kept digit
    std::string all;                  // digits from weight max(exponent, 0) down to firstKept
    // Starting no lower than weight 0 gives values below 1 an integer digit.
    const int top = std::max(d.exponent, 0);
    for (int w = top; w >= firstKept; --w) {
        int i = d.exponent - w;
        // Positions outside the known digits are zeros: in front for 0.05, behind for 1200.
        all += (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[static_cast<std::size_t>(i)] : '0';
    }
    // Index of the first dropped digit. A negative index means that digit is a leading zero, as
    // for 0.05 with no decimals (index -1), so nothing is rounded up.
    int nextIndex = d.exponent - (firstKept - 1);
    bool roundUp = nextIndex >= 0 && nextIndex < static_cast<int>(d.digits.size()) &&
                   d.digits[static_cast<std::size_t>(nextIndex)] >= '5';
    // Adds one to the last kept digit and carries through nines. 9.99 with one decimal keeps "99",
    // which turns to "00" and then, with the carry in front, to "100": 10 and 0.
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<std::size_t>(i)] == '9') {
                all[static_cast<std::size_t>(i)] = '0';
            } else {
                ++all[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
    }
    // Counted from the right, because a carry may have added a digit on the left.
    const std::size_t intDigits = all.size() - static_cast<std::size_t>(decimals);
    intPart = all.substr(0, intDigits);
    fraction = all.substr(intDigits);
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

std::string Plain(const Decimal& d, const NumberFormat& info) {
    const int n = static_cast<int>(d.digits.size());
    std::string out;
    if (d.exponent >= 15 || d.exponent < -5) {
        out += d.digits[0];
        if (n > 1) out += info.NumberDecimalSeparator + d.digits.substr(1);
        int e = std::abs(d.exponent);
        out += d.exponent < 0 ? "E-" : "E+";
        if (e < 10) out += '0';
        out += std::to_string(e);
        return out;
    }
    // The first digit stands -exponent places after the separator, so 0.05 (exponent -2) needs one
    // zero before its "5".
    if (d.exponent < 0) return "0" + info.NumberDecimalSeparator + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    // A whole number gets back the zeros Shortest trimmed: 1200 is "12" with exponent 3, so two
    // are added.
    if (n <= d.exponent + 1) return d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - n), '0');
    return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + info.NumberDecimalSeparator +
           d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

}  // namespace

const NumberFormat& NumberFormat::InvariantInfo() {
    static const NumberFormat invariant;
    return invariant;
}

std::string FormatInteger(std::int64_t value, std::string_view format, const NumberFormat& info) {
    auto pattern = ParseFormatPattern(format);
    if (!pattern) {
        WarnUnknown(format);
        pattern = FormatPattern{};
    }
    const bool negative = value < 0;
    // Magnitude through unsigned arithmetic so the smallest value has no overflow.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string body;
    switch (pattern->kind) {
        case 'D':
            // Padding counts digits only; the sign comes later, so -5 with "D3" gives "-005".
            if (pattern->digits > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(pattern->digits) - digits.size(), '0');
            body = digits;
            break;
        case 'N':
        case 'F': {
            const int decimals = pattern->digits < 0 ? 2 : pattern->digits;
            body = pattern->kind == 'N' ? Group(digits, info) : digits;
            // An integer has no fraction to round, so the decimals are zeros: 1234 with "N2" gives
            // "1,234.00".
            if (decimals > 0) body += info.NumberDecimalSeparator + std::string(static_cast<std::size_t>(decimals), '0');
            break;
        }
        default:
            body = digits;
    }
    return negative ? info.NegativeSign + body : body;
}

std::string FormatReal(double value, bool single, std::string_view format, const NumberFormat& info) {
    auto pattern = ParseFormatPattern(format);
    // "D" is for integers only, so a real number treats it like an unknown format.
    if (!pattern || pattern->kind == 'D') {
        WarnUnknown(format);
        pattern = FormatPattern{};
    }
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? info.NegativeSign + "Infinity" : "Infinity";
    // signbit also reports -0.0 as negative; the check at the end drops that sign.
    const bool negative = std::signbit(value);
    const Decimal d = Shortest(std::fabs(value), single);
    std::string body;
    if (pattern->kind == 'G') {
        body = Plain(d, info);
    } else {
        const int decimals = pattern->digits < 0 ? 2 : pattern->digits;
        std::string intPart, fraction;
        Fixed(d, decimals, intPart, fraction);
        body = pattern->kind == 'N' ? Group(intPart, info) : intPart;
        if (decimals > 0) body += info.NumberDecimalSeparator + fraction;
    }
    // A value that shows as zero carries no sign.
    if (!negative || body.find_first_of("123456789") == std::string::npos) return body;
    return info.NegativeSign + body;
}

}  // namespace finshot
