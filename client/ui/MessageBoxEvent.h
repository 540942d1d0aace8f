#pragma once
// What a UI binding hands a pop-up: its texts and the actions of its two buttons.
#include <functional>
#include <string>

namespace finshot {

struct MessageBoxEvent {
    std::string Title;
    std::string Content;
    std::function<void()> OKEvent;      // may be empty
    std::function<void()> CancelEvent;  // may be empty
};

}  // namespace finshot
