#include "model/motion/PlayField.h"

#include <array>

namespace finshot::model {
namespace {

Step2 Unit(float degrees) {
    const float a = degrees * kDegToRad;
    // cos and sin in double then rounded to float: the same value on every standard libm.
    return {static_cast<float>(std::cos(static_cast<double>(a))), static_cast<float>(std::sin(static_cast<double>(a)))};
}

// Whole headings from -kWhole to kWhole degrees; the paths turn within about -160..410.
constexpr std::int32_t kWhole = 720;

const std::array<Step2, 2 * kWhole + 1>& WholeUnits() {
    static const auto units = [] {
        std::array<Step2, 2 * kWhole + 1> t{};
        for (std::int32_t d = -kWhole; d <= kWhole; ++d) t[static_cast<std::size_t>(d + kWhole)] = Unit(static_cast<float>(d));
        return t;
    }();
    return units;
}

}  // namespace

Step2 Heading(float degrees, float length) {
    const Step2 u = Unit(degrees);
    return {length * u.x, length * u.y};
}

Step2 WholeHeading(std::int32_t degrees, float length) {
    if (degrees < -kWhole || degrees > kWhole) return Heading(static_cast<float>(degrees), length);
    const Step2& u = WholeUnits()[static_cast<std::size_t>(degrees + kWhole)];
    return {length * u.x, length * u.y};
}

}  // namespace finshot::model
