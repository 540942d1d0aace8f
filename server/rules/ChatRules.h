#pragma once
// Room chat lines as the server passes them on: cleaned text and a per-player rate.
#include <algorithm>
#include <cstdint>
#include <map>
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
    // True when the budget has refilled by `now`: it would pass like a fresh one.
    bool Full(double now, std::int32_t burst, double secondsPerLine) const;

private:
    double allowance_ = -1;  // lines left; -1 before the first line
    double at_ = 0;
};

// Budgets by key (an account, an address) that forgets keys whose budget has refilled, so a
// stream of new keys does not grow it without end.
template <class Key>
class BudgetBook {
public:
    bool Take(const Key& key, double now, std::int32_t burst, double secondsPerLine) {
        if (budgets_.size() >= pruneAt_) {
            std::erase_if(budgets_, [&](const auto& kv) { return kv.second.Full(now, burst, secondsPerLine); });
            pruneAt_ = std::max<std::size_t>(kFirstPrune, 2 * budgets_.size());
        }
        return budgets_[key].Take(now, burst, secondsPerLine);
    }
    std::size_t size() const { return budgets_.size(); }

private:
    static constexpr std::size_t kFirstPrune = 256;
    std::map<Key, ChatBudget> budgets_;
    std::size_t pruneAt_ = kFirstPrune;
};

}  // namespace finshot::server::rules
