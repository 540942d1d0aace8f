#pragma once
// Web requests on libcurl's multi interface, driven from the frame loop: call Poll() once a
// frame; it never waits. Not thread-safe: use the client and its requests on one thread.
#include "platform/http/WebOptions.h"
#include "platform/http/WebRequest.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform::http {

struct FormField {
    std::string name;
    std::string value;
};
// Fields are sent in this order, application/x-www-form-urlencoded.
using Form = std::vector<FormField>;

class WebClient {
public:
    explicit WebClient(WebOptions options = {});
    // Requests still alive fail with "web client closed".
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    std::unique_ptr<WebRequest> Post(std::string url, const Form& form);
    std::unique_ptr<WebRequest> Get(std::string url);

    // Moves every sent request on and completes those that finished; returns at once.
    void Poll();

    // Requests sent and not yet done.
    std::size_t InFlight() const { return inFlight_; }

    // The form body as it goes on the wire ("a=1&b=x%2By").
    static std::string EncodeForm(const Form& form);

private:
    friend class WebRequest;

    void Start(WebRequest& request);
    void Forget(WebRequest& request);

    WebOptions options_;
    void* multi_ = nullptr;  // CURLM*
    std::unordered_set<WebRequest*> requests_;
    std::size_t inFlight_ = 0;
};

}  // namespace platform::http
