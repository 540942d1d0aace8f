#pragma once
#include <string>
#include <string_view>

namespace finshot::server {

// What the transport hands to the API and gets back, free of any HTTP library type.
struct HttpAsk {
    std::string_view method;  // "POST", "GET" ...
    std::string_view target;  // path and query
    std::string_view body;
    std::string_view peer;    // "address:port", for the log
    std::string_view address; // the peer's IP address alone
};

struct HttpAnswer {
    unsigned status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    bool allowPostOnly = false;  // adds "Allow: POST" (405)
    std::string location = {};   // adds "Location" (redirects)
    bool noCache = false;        // adds "Cache-Control: no-cache" (the browser asks again each time)
};

}  // namespace finshot::server
