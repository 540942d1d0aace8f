#pragma once
// The HTTP API: form POSTs under /API_Brisca-1/webresources/<Endpoint> whose field "data"
// is Base64(AES-CBC(JSON)), answered with a body enciphered the same way. Sockets run on
// the caller's io_context (any number of threads); the answers are worked out on the
// server's own worker threads (ApiOptions::workerThreads). Prints nothing itself; logs one
// line per request, without passwords, tokens or device ids. Deadlines, connection caps and
// the sign-in pool are in ApiOptions.
#include "platform/crypto/Cipher.h"
#include "server/api/ApiOptions.h"
#include "server/api/HttpAnswer.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace finshot::server {

class Storage;
class CatalogueSet;

class ApiServer {
public:
    // Binds and starts accepting at once; throws boost::system::system_error when the
    // address cannot be bound. `storage` and `catalogues` must outlive the handlers this
    // server leaves on `io` (stop it and let `io` finish, or destroy `io` first).
    ApiServer(boost::asio::io_context& io, Storage& storage, const CatalogueSet& catalogues,
              platform::crypto::Cipher cipher, ApiOptions options = {});
    // Stops.
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // The bound port (the one picked when options.port was 0).
    std::uint16_t Port() const;

    // Closes the listener and every open connection; safe from any thread, more than once.
    void Stop();

    // Serves GET /metrics with this text (Prometheus text format); safe from any thread.
    void SetMetrics(std::function<std::string()> text);
    // Serves GET <base>directory (the live game servers, JSON) with this text; safe from any
    // thread. Unset: that address is an ordinary API request (and refused).
    void SetDirectory(std::function<std::string()> json);
    // Answers GET /play/... (the browser build, PlayPage) when it returns an answer; safe
    // from any thread.
    void SetPlayPage(std::function<std::optional<HttpAnswer>(std::string_view)> answer);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace finshot::server
