/*
 * Names the platforms that key the server address tables.
 */
#pragma once
#include <cstdint>

namespace finshot {

enum class Platform : std::int32_t { DEFAULT = 0, ANDROID = 1, IOS = 2, WEBGL = 3 };

}  // namespace finshot
