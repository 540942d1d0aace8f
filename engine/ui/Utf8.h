#pragma once
// Character-level edits on UTF-8 text (what the player sees as one character).
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui::utf8 {

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

inline std::size_t Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += !IsContinuation(c);
    return n;
}

// The first count characters of s.
inline std::string_view Prefix(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            if (count == 0) break;
            --count;
        }
    }
    return s.substr(0, i);
}

inline void PopBack(std::string& s) {
    while (!s.empty() && IsContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
    if (!s.empty()) s.pop_back();
}

}  // namespace engine::ui::utf8
