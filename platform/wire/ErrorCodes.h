#pragma once
// Error codes of refused requests (protocol.md section 8) and their texts.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::wire {

namespace error_code {
inline constexpr std::int16_t kClientTooOld = 0;
inline constexpr std::int16_t kZoneNotFound = 1;
inline constexpr std::int16_t kWrongPassword = 3;
inline constexpr std::int16_t kAlreadyLoggedIn = 6;
inline constexpr std::int16_t kAlreadyInRoom = 19;
inline constexpr std::int16_t kRoomFull = 20;
inline constexpr std::int16_t kWrongRoomPassword = 21;
inline constexpr std::int16_t kRoomNotFound = 22;
}  // namespace error_code

// The code's message with {0}, {1}, ... filled from `params` in order.
std::string ErrorText(int code, const std::vector<std::string>& params);

}  // namespace platform::wire
