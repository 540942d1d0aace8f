/*
 * Reads the "a_b" texts of swimming paths into numbers: turn points become whole numbers,
 * positions become floats. Both go through ToFloat, and an unreadable half becomes 0 without
 * affecting the other half.
 */
#include "model/catalogue/FishPath.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace finshot::model {
namespace {

// Whole text as a float; false when it is not one number.
bool ToFloat(std::string_view text, double& out) {
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::int32_t Truncate(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(v));
}

// One half of "a_b"; 0 when it is not a number.
std::int32_t HalfOf(std::string_view text) {
    double v = 0;
    return ToFloat(text, v) ? Truncate(v) : 0;
}

}  // namespace

// "12.9_-45.5" gives step 12 and heading -45.
void FishPath::AddTurn(std::string_view text) {
    Turn turn;
    if (const auto cut = text.find('_'); cut != std::string_view::npos) {
        turn.step = HalfOf(text.substr(0, cut));
        turn.heading = HalfOf(text.substr(cut + 1));
    }
    // Added even when the text has no "_", so each call adds one turn and positions in the list
    // stay aligned with the source.
    turns.push_back(turn);
}

void SplitPosition(const std::string& text, float& x, float& y) {
    x = y = 0.0f;
    const auto cut = text.find('_');
    if (cut == std::string::npos) return;
    double v = 0;
    if (ToFloat(std::string_view(text).substr(0, cut), v)) x = static_cast<float>(v);
    if (ToFloat(std::string_view(text).substr(cut + 1), v)) y = static_cast<float>(v);
}

}  // namespace finshot::model
