#include "platform/http/WebClient.h"

namespace platform::http {

std::string WebClient::EncodeForm(const Form& form) {
    std::string body;
    // Every byte but the unreserved ones (RFC 3986) as %XX, the way libcurl escapes.
    auto append = [&body](const std::string& text) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (const unsigned char c : text) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~') {
                body += static_cast<char>(c);
            } else {
                body += '%';
                body += kHex[c >> 4];
                body += kHex[c & 15];
            }
        }
    };
    for (const auto& field : form) {
        if (!body.empty()) body += '&';
        append(field.name);
        body += '=';
        append(field.value);
    }
    return body;
}

std::unique_ptr<WebRequest> WebClient::Post(std::string url, const Form& form) {
    std::unique_ptr<WebRequest> request(
        new WebRequest(*this, WebRequest::Method::Post, std::move(url), EncodeForm(form)));
    requests_.insert(request.get());
    return request;
}

std::unique_ptr<WebRequest> WebClient::Get(std::string url) {
    std::unique_ptr<WebRequest> request(new WebRequest(*this, WebRequest::Method::Get, std::move(url), {}));
    requests_.insert(request.get());
    return request;
}

}  // namespace platform::http
