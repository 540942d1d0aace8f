#pragma once
// The bot's stop request, set from a signal handler and read by the runner each frame.
#include <atomic>

namespace finshot::bot {

inline std::atomic<bool>& StopFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace finshot::bot
