#pragma once
// One web request, observed by polling: Send() starts it, WebClient::Poll() moves it on,
// IsDone() tells when it has finished. Destroying an unfinished request cancels it.
// Everything happens on the thread that owns the WebClient.
#include <cstdint>
#include <span>
#include <string>

namespace platform::http {

class WebClient;

class WebRequest {
public:
    enum class Method { Get, Post };

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer; later calls do nothing. A request whose client is gone fails.
    void Send();

    bool IsSent() const { return sent_; }
    bool IsDone() const { return done_; }
    // A network-level failure or an HTTP status of 400 or more. Only meaningful when done.
    bool Failed() const { return failed_; }
    // The HTTP status, 0 when no response arrived.
    int Status() const { return status_; }
    // Why the request failed ("HTTP 500 Internal Server Error", "Couldn't connect ...").
    const std::string& Error() const { return error_; }
    // The response body; kept for failed HTTP statuses too.
    const std::string& Text() const { return body_; }
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }

    Method GetMethod() const { return method_; }
    const std::string& Url() const { return url_; }

private:
    friend class WebClient;

    WebRequest(WebClient& client, Method method, std::string url, std::string body);

    void Finish(int curlCode);
    // Ends a request whose transfer is over: failed with `transportError` when not empty,
    // else by its HTTP status; logs one line.
    void Conclude(const std::string& transportError);
    void Fail(std::string error);
    void Detach();

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    WebClient* client_;
    void* easy_ = nullptr;     // CURL*
    void* headers_ = nullptr;  // curl_slist*
    Method method_;
    std::string url_;
    std::string requestBody_;
    std::string body_;
    std::string reason_;
    std::string error_;
    char errorBuffer_[256] = {};
    int status_ = 0;
    bool sent_ = false;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace platform::http
