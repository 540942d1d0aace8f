/*
 * Converts between floating-point values and character ranges by way of C strings. Writing without
 * a precision tries growing digit counts until the text reads back as the same value, while
 * writing with one formats once; both then copy the result into the caller's range. Reading copies
 * the range into a string, lets the C library parse it and maps the stopping point back to the
 * caller's pointer.
 */
#pragma once
// Floating-point std::to_chars and std::from_chars (libc++ 13 has the integer ones only), on
// the C library's printf and strtod. The shortest form is the fewest digits that read back
// to the same value, as the standard asks.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace compat_detail {

// Copies no terminating zero, as to_chars promises none; when the text does not fit, the range is
// left untouched and last is returned.
inline to_chars_result Put(char* first, char* last, const char* text) {
    const size_t n = strlen(text);
    if (static_cast<size_t>(last - first) < n) return {last, errc::value_too_large};
    memcpy(first, text, n);
    return {first + n, errc{}};
}

inline const char* Conversion(chars_format fmt) {
    return fmt == chars_format::fixed ? "f" : fmt == chars_format::scientific ? "e" : fmt == chars_format::hex ? "a" : "g";
}

template <class T>
to_chars_result Shortest(char* first, char* last, T value, chars_format fmt) {
    char buf[512];
    if (!isfinite(value)) return Put(first, last, isnan(value) ? (signbit(value) ? "-nan" : "nan") : value < 0 ? "-inf" : "inf");
    // 9 significant digits are enough to tell any two floats apart, and 17 any two doubles, so the
    // search can stop there.
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        // %g counts significant digits, but %e counts those after the point, hence one less for
        // the same number of digits.
        const int precision = fmt == chars_format::fixed ? digits - 1 : fmt == chars_format::general ? digits : digits - 1;
        char spec[8];
        snprintf(spec, sizeof spec, "%%.*%s", Conversion(fmt));
        snprintf(buf, sizeof buf, spec, precision, static_cast<double>(value));
        // Reading back in the value's own width keeps floats short: 0.1f matches at "0.1", though
        // as a double it differs from 0.1.
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(buf, nullptr)) : static_cast<T>(strtod(buf, nullptr));
        if (back == value) break;
    }
    if (fmt == chars_format::general) {
        // printf's %g keeps an exponent below 1e-4 and from 1e(precision); the standard's plain
        // form takes the shorter of fixed and scientific. Fixed for whole numbers up to 1e21.
        if (strchr(buf, 'e') && fabs(static_cast<double>(value)) >= 1 && fabs(static_cast<double>(value)) < 1e21 &&
            value == trunc(value)) {
            // For 100 the search stops at one digit with "1e+02", which is rewritten here as
            // "100"; 1e21 keeps its exponent.
            snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        }
    }
    return Put(first, last, buf);
}

template <class T>
from_chars_result Read(const char* first, const char* last, T& value, chars_format fmt) {
    // The standard form has no leading '+' or spaces, and hex has no "0x".
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    // strtod and strtof need a terminating zero, which the caller's range need not have.
    std::string text(first, last);
    // The C parsers take hex digits only after "0x", so it goes in behind any minus: "-1.8p1"
    // becomes "-0x1.8p1", which is -3.
    if (fmt == chars_format::hex) text.insert(text[0] == '-' ? 1 : 0, "0x");
    // The C library sets errno on a range error but never clears it, so an old ERANGE would
    // otherwise be taken for this call's.
    errno = 0;
    char* end = nullptr;
    const T v = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(text.c_str(), &end)) : static_cast<T>(strtod(text.c_str(), &end));
    size_t used = static_cast<size_t>(end - text.c_str());
    // The inserted "0x" is not in the caller's text: for "-1.8p1" the parser consumes 8
    // characters, of which 6 are the caller's.
    if (fmt == chars_format::hex) used -= 2;
    if (end == text.c_str()) return {first, errc::invalid_argument};
    // Out of range still reports where the number ended, but value keeps its old content, as it
    // does on every failure.
    if (errno == ERANGE) return {first + used, errc::result_out_of_range};
    value = v;
    return {first + used, errc{}};
}

}  // namespace compat_detail

inline to_chars_result to_chars(char* first, char* last, double value) {
    return compat_detail::Shortest(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return compat_detail::Shortest(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    return compat_detail::Shortest(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
    return compat_detail::Shortest(first, last, value, fmt);
}
// An explicit precision skips the search: 3.14159 as fixed with precision 2 gives "3.14".
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    char spec[8], buf[512];
    snprintf(spec, sizeof spec, "%%.*%s", compat_detail::Conversion(fmt));
    snprintf(buf, sizeof buf, spec, precision, value);
    return compat_detail::Put(first, last, buf);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
    // Widening a float to double is exact, so no digit changes on the way.
    return to_chars(first, last, static_cast<double>(value), fmt, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return compat_detail::Read(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return compat_detail::Read(first, last, value, fmt);
}

}  // namespace std
