#pragma once
// From an HTTP request to its answer: the path, the form field "data", the cipher, the
// JSON, the method table and the token check. Every fault of the request's content is
// answered with an enciphered {"message_code": 0, "message": ...}; only requests that are
// not API calls at all (wrong path or HTTP method) get a plain HTTP error. The server's
// pictures are answered here too: GET "/pictures/..." gives the picture with its type.
//
// Open() does the cheap part (path, form, cipher, JSON, method lookup) so that the caller
// can run a slow method (password hashing) on threads of its own; Run() does the rest.
#include "platform/crypto/Cipher.h"
#include "server/api/ApiOptions.h"
#include "server/api/HttpAnswer.h"
#include "server/api/MethodContext.h"
#include "server/api/MethodTable.h"
#include "server/api/SignInLimits.h"

#include <chrono>
#include <optional>
#include <string>

namespace finshot::server {

class Storage;
class CatalogueSet;

inline constexpr std::string_view kApiBasePath = "/API_Brisca-1/webresources/";

// A request taken apart by Open(): answered already, or a method waiting to run.
struct ApiRequest {
    std::optional<HttpAnswer> answer;  // set: nothing is left to run
    const MethodTable::Entry* entry = nullptr;
    Json request;
    std::string peer;
    std::string address;
    std::string endpoint;
    std::string result;                // for the log line when refused before a method ran
    std::chrono::steady_clock::time_point started;

    bool Slow() const { return !answer && entry && entry->slow; }
};

class ApiDispatcher {
public:
    ApiDispatcher(Storage& storage, const CatalogueSet& catalogues, platform::crypto::Cipher cipher,
                  const ApiOptions& options);

    // All of these are safe to call from several threads at once.
    ApiRequest Open(const HttpAsk& ask) const;
    HttpAnswer Run(ApiRequest& request) const;
    // The answer to a slow request that finds the sign-in pool full.
    HttpAnswer Busy(ApiRequest& request) const;
    HttpAnswer Handle(const HttpAsk& ask) const;

private:
    Json Call(ApiRequest& request, AccountId& account) const;
    HttpAnswer Finish(const ApiRequest& request, const Json& reply, AccountId account, std::string result) const;

    Storage& storage_;
    const CatalogueSet& catalogues_;
    platform::crypto::Cipher cipher_;
    mutable SignInLimits limits_;
    MethodContext context_;
    MethodTable table_;
};

}  // namespace finshot::server
