#pragma once
// Number formatting for labels: the standard format texts "" (plain), "N<d>" (grouped, d
// decimals, default 2), "F<d>" (fixed, default 2), "D<d>" (integers, zero-padded to d
// digits), with a number-format record for the separators. Midpoints round away from zero
// on the shortest decimal form of the value, so 2.5 shows as "3" with "N0".
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace finshot {

struct NumberFormat {
    std::string NumberGroupSeparator = ",";
    std::string NumberDecimalSeparator = ".";
    std::string NegativeSign = "-";
    int NumberGroupSize = 3;

    // The culture-independent settings above.
    static const NumberFormat& InvariantInfo();
    bool operator==(const NumberFormat&) const = default;
};

std::string FormatInteger(std::int64_t value, std::string_view format, const NumberFormat& info);
std::string FormatReal(double value, bool singlePrecision, std::string_view format, const NumberFormat& info);

template <class T>
std::string FormatNumber(T value, std::string_view format, const NumberFormat& info = NumberFormat::InvariantInfo()) {
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_floating_point_v<T>)
        return FormatReal(static_cast<double>(value), std::is_same_v<T, float>, format, info);
    else
        return FormatInteger(static_cast<std::int64_t>(value), format, info);
}

// The default text form of a value (shortest round-trip digits for floats).
template <class T>
std::string ToPlainString(T value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? "True" : "False";
    else
        return FormatNumber(value, "");
}
inline std::string ToPlainString(const std::string& value) { return value; }

}  // namespace finshot
