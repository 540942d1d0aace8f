#pragma once
// Room chat lines as the server passes them on: cleaned text and a per-player rate.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace finshot::server::rules {

// The line without control characters (C0, DEL, C1) or broken UTF-8, spaces trimmed, cut
// after `maxChars` characters; none when nothing is left.
std::optional<std::string> CleanChatLine(std::string_view text, std::int32_t maxChars);

// Whether `text` is one inline picture, `<sprite name="NAME">` with NAME of letters, digits,
// '_' or '-': the only form an emoji line may take.
bool IsEmojiLine(std::string_view text);

// A burst of `burst` lines, then one more every `secondsPerLine`.
class ChatBudget {
public:
    // True when a line sent at `now` (seconds, any steady origin) may pass; it is counted.
    bool Take(double now, std::int32_t burst, double secondsPerLine);

private:
    double allowance_ = -1;  // lines left; -1 before the first line
    double at_ = 0;
};

}  // namespace finshot::server::rules
