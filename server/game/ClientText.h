#pragma once
// Checks of text a client sent (private to this folder).
#include <string>
#include <string_view>

namespace finshot::server::game {

inline bool HasControl(std::string_view text) {
    for (unsigned char ch : text)
        if (ch < 0x20 || ch == 0x7F) return true;
    return false;
}

// Client text for a log line: short, and no line breaks to forge lines with.
inline std::string LogSafe(std::string_view text) {
    std::string out(text.substr(0, 64));
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
    return out;
}

}  // namespace finshot::server::game
