#pragma once
// The display-name rule both sides apply: 6 to 24 characters the name font can draw (the
// Latin, Vietnamese, Greek and Cyrillic letters, digits, spaces and common signs), no
// control characters and not blank. The client checks before sending; the server decides.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace finshot::model {

inline constexpr std::size_t kMinDisplayName = 6;
inline constexpr std::size_t kMaxDisplayName = 24;

enum class NameProblem { None, TooShort, TooLong, NotText, Undrawable, Blank };

// Characters as the player sees them counted: code points. Nothing when not UTF-8.
std::optional<std::size_t> CharacterCount(std::string_view text);
bool Drawable(char32_t cp);
NameProblem CheckDisplayName(std::string_view name);
// The name without spaces at either end (what the server keeps).
std::string TrimDisplayName(std::string_view name);

}  // namespace finshot::model
