// A page runs on one thread, which the browser names.
#include "platform/log/ThreadName.h"

namespace finshot::log {

void NameThisThread(const std::string&) {}

}  // namespace finshot::log
