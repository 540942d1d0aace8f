#pragma once
// The system clipboard through SDL once a window exists; before that (headless runs and
// tests) a clipboard of this process, so copying still does what it says.
#include <string>

namespace platform::clipboard {

bool SetText(const std::string& text);
std::string GetText();

}  // namespace platform::clipboard
