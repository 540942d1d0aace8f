#include "platform/http/WebClient.h"

#include "platform/log/Log.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

namespace platform::http {
namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("cannot initialise libcurl");
    });
}

}  // namespace

WebClient::WebClient(WebOptions options) : options_(std::move(options)) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("cannot create the web client");
}

WebClient::~WebClient() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (WebRequest* request : requests_) {
        if (request->sent_ && !request->done_ && request->easy_)
            curl_multi_remove_handle(multi, static_cast<CURL*>(request->easy_));
        request->Detach();
    }
    curl_multi_cleanup(multi);
}

std::string WebClient::EncodeForm(const Form& form) {
    std::string body;
    auto append = [&body](const std::string& text) {
        char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        if (!escaped) throw std::bad_alloc();
        body += escaped;
        curl_free(escaped);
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

void WebClient::Start(WebRequest& request) {
    const CURLMcode code = curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
    if (code != CURLM_OK) {
        request.Fail(std::string("cannot start the request: ") + curl_multi_strerror(code));
        return;
    }
    ++inFlight_;
}

void WebClient::Forget(WebRequest& request) {
    if (request.sent_ && !request.done_ && request.easy_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
        --inFlight_;
    }
    requests_.erase(&request);
}

void WebClient::Poll() {
    if (inFlight_ == 0) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(multi, &running); code != CURLM_OK)
        finshot::log::Error("web: {}", curl_multi_strerror(code));

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;  // read before the handle is removed
        WebRequest* request = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
        curl_multi_remove_handle(multi, easy);
        --inFlight_;
        if (request) request->Finish(result);
    }
}

}  // namespace platform::http
