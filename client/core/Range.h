#pragma once
// A plain minimum/maximum pair; its text form is "(Min:a, Max:b)".
#include "client/core/NumberFormat.h"

#include <string>
#include <type_traits>

namespace finshot {

template <class T>
struct Range {
    T Min{};
    T Max{};

    std::string ToString() const { return "(Min:" + Part(Min) + ", Max:" + Part(Max) + ")"; }

private:
    static std::string Part(const T& v) {
        if constexpr (std::is_arithmetic_v<T>)
            return ToPlainString(v);
        else
            return v.ToString();
    }
};

}  // namespace finshot
