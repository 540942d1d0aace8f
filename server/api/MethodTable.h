#pragma once
// Endpoint and method name → handler. A signed-in method runs only with a valid access
// token and gets the token's account.
#include "server/api/ApiCall.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace finshot::server {

enum class Access { Open, SignedIn };

class MethodTable {
public:
    using Handler = std::function<Json(const ApiCall&)>;

    struct Entry {
        std::string endpoint;
        std::string method;
        Access access = Access::Open;
        Handler handler;
        // Set on every refusal the handler did not make itself (a fault inside it), for
        // callers that read "code" rather than "message_code".
        std::string faultCode;
        // Hashes a password: runs on the sign-in pool, apart from cheap requests.
        bool slow = false;
    };

    // A pair given twice is a programming error: throws std::logic_error.
    void Add(std::string endpoint, std::string method, Access access, Handler handler, std::string faultCode = {});

    // Marks an added method as slow (see Entry::slow); throws std::logic_error when absent.
    void SetSlow(std::string_view endpoint, std::string_view method);

    const Entry* Find(std::string_view endpoint, std::string_view method) const;
    bool HasEndpoint(std::string_view endpoint) const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace finshot::server
