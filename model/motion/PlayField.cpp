#include "model/motion/PlayField.h"

namespace finshot::model {

Step2 Heading(float degrees, float length) {
    const float a = degrees * kDegToRad;
    // cos and sin in double then rounded to float: the same value on every standard libm.
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    return {length * c, length * s};
}

}  // namespace finshot::model
