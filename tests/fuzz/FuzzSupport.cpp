/*
 * Check reports a broken property on stderr and aborts the process; QuietLog turns logging off on
 * its first call only.
 */
#include "FuzzTarget.h"

#include "platform/log/Log.h"

#include <cstdio>
#include <cstdlib>

namespace finshot::fuzz {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void QuietLog() {
    static const bool done = [] {
        log::SetLevel("off");
        return true;
    }();
    (void)done;
}

}  // namespace finshot::fuzz
