#pragma once
// From an HTTP request to its answer: the path, the form field "data", the cipher, the
// JSON, the method table and the token check. Every fault of the request's content is
// answered with an enciphered {"message_code": 0, "message": ...}; only requests that are
// not API calls at all (wrong path or HTTP method) get a plain HTTP error. The server's
// pictures are answered here too: GET "/pictures/..." gives the picture with its type.
#include "platform/crypto/Cipher.h"
#include "server/api/ApiOptions.h"
#include "server/api/HttpAnswer.h"
#include "server/api/MethodTable.h"

namespace finshot::server {

class Storage;
class CatalogueSet;

inline constexpr std::string_view kApiBasePath = "/API_Brisca-1/webresources/";

class ApiDispatcher {
public:
    ApiDispatcher(Storage& storage, const CatalogueSet& catalogues, platform::crypto::Cipher cipher,
                  const ApiOptions& options);

    // Safe to call from several threads at once.
    HttpAnswer Handle(const HttpAsk& ask) const;

private:
    struct Outcome;
    Json Call(const HttpAsk& ask, std::string_view endpoint, Outcome& outcome) const;

    Storage& storage_;
    const CatalogueSet& catalogues_;
    platform::crypto::Cipher cipher_;
    MethodTable table_;
};

}  // namespace finshot::server
