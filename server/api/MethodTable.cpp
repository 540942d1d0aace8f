/*
 * Keeps the methods in a vector in the order they were added and searches it from the front by
 * exact, case-sensitive text. Find returns a pointer into that vector, which a later Add may
 * invalidate, and nothing here locks. Add and SetSlow therefore belong to start-up, before any
 * thread looks methods up.
 */
#include "server/api/MethodTable.h"

#include <stdexcept>

namespace finshot::server {

void MethodTable::Add(std::string endpoint, std::string method, Access access, Handler handler,
                      std::string faultCode) {
    // The duplicate check has to run first, because the push_back below moves both names away.
    if (Find(endpoint, method)) throw std::logic_error("API method added twice: " + endpoint + "/" + method);
    entries_.push_back({std::move(endpoint), std::move(method), access, std::move(handler), std::move(faultCode)});
}

void MethodTable::SetSlow(std::string_view endpoint, std::string_view method) {
    for (auto& entry : entries_) {
        if (entry.endpoint == endpoint && entry.method == method) {
            entry.slow = true;
            return;
        }
    }
    throw std::logic_error("no API method " + std::string(endpoint) + "/" + std::string(method));
}

const MethodTable::Entry* MethodTable::Find(std::string_view endpoint, std::string_view method) const {
    for (const auto& entry : entries_)
        if (entry.endpoint == endpoint && entry.method == method) return &entry;
    return nullptr;
}

bool MethodTable::HasEndpoint(std::string_view endpoint) const {
    for (const auto& entry : entries_)
        if (entry.endpoint == endpoint) return true;
    return false;
}

}  // namespace finshot::server
