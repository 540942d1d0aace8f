#pragma once
// Names the calling thread for top, perf and debuggers (at most 15 characters are kept).
#include <string>

namespace finshot::log {

void NameThisThread(const std::string& name);

}  // namespace finshot::log
