#pragma once
#include <chrono>
#include <string>

namespace platform::http {

struct WebOptions {
    // A dead or unreachable host ends in an error after this long.
    std::chrono::milliseconds connectTimeout{10'000};
    // A server that stops sending (less than one byte a second) for this long ends the
    // request with an error; 0 turns the check off. Resolution is one second.
    std::chrono::seconds stallTimeout{30};
    // Whole-request limit; 0 means none, so big downloads on slow links still finish.
    std::chrono::milliseconds totalTimeout{0};
    std::string userAgent = "finshot";
    long maxRedirects = 8;
};

}  // namespace platform::http
