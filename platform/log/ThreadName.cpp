/*
 * Sets the calling thread's name, shortened first because pthread_setname_np rejects longer names
 * outright.
 */
#include "platform/log/ThreadName.h"

#include <pthread.h>

namespace finshot::log {

void NameThisThread(const std::string& name) {
    const std::string cut = name.substr(0, 15);  // the kernel's limit
    pthread_setname_np(pthread_self(), cut.c_str());
}

}  // namespace finshot::log
