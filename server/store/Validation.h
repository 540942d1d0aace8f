#pragma once
// What the store accepts as names and texts. Lengths count UTF-16 code units, the way the
// client's input fields count them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace finshot::server::validation {

inline constexpr std::size_t kMinUserName = 6, kMaxUserName = 15;
inline constexpr std::size_t kMinPassword = 6, kMaxPassword = 15;
inline constexpr std::size_t kMaxDeviceId = 128;

// UTF-16 length of UTF-8 text; empty when the bytes are not UTF-8.
std::optional<std::size_t> Utf16Length(std::string_view text);

bool UserName(std::string_view text);     // 6..15 of A-Z a-z 0-9 _ . -
bool Password(std::string_view text);     // 6..15 characters, no control characters
bool DeviceId(std::string_view text);     // 1..128 printable ASCII characters
// UTF-8 text of min..max characters without control characters (newline and tab allowed
// when multiline).
bool Text(std::string_view text, std::size_t min, std::size_t max, bool multiline = false);

}  // namespace finshot::server::validation
