// The transfers in a browser, on emscripten's fetch (the browser's own HTTP stack). The
// browser answers between frames; Poll() hands on what arrived, as the desktop form does.
#include "platform/http/WebClient.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace platform::http {

namespace {

// What a callback of the browser finds: the request may be gone by the time it answers.
struct Pending {
    WebRequest* request = nullptr;
    emscripten_fetch_t* fetch = nullptr;
    bool arrived = false;
    int status = 0;
    std::string statusText;
    std::string body;
};

void OnDone(emscripten_fetch_t* fetch) {
    auto* pending = static_cast<Pending*>(fetch->userData);
    pending->arrived = true;
    pending->status = fetch->status;
    pending->statusText = fetch->statusText;
    if (fetch->data && fetch->numBytes > 0) pending->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    pending->fetch = nullptr;
    emscripten_fetch_close(fetch);
    if (!pending->request) delete pending;  // abandoned: nobody polls it any more
}

}  // namespace

WebRequest::WebRequest(WebClient& client, Method method, std::string url, std::string body)
    : client_(&client), method_(method), url_(std::move(url)), requestBody_(std::move(body)) {}

WebRequest::~WebRequest() {
    if (client_) client_->Forget(*this);
}

void WebRequest::Finish(int) {
    auto* pending = static_cast<Pending*>(easy_);
    easy_ = nullptr;
    status_ = pending->status;
    body_ = std::move(pending->body);
    reason_ = pending->statusText;
    delete pending;
    // The browser tells a script no more than this (no route, refused, blocked).
    Conclude(status_ == 0 ? "Couldn't connect to " + url_.substr(0, url_.find('?')) : std::string());
}

WebClient::WebClient(WebOptions options) : options_(std::move(options)) {}

WebClient::~WebClient() {
    for (WebRequest* request : requests_) {
        if (auto* pending = static_cast<Pending*>(request->easy_)) {
            pending->request = nullptr;
            if (pending->arrived) delete pending;
            request->easy_ = nullptr;
        }
        request->Detach();
    }
}

void WebClient::Start(WebRequest& request) {
    auto* pending = new Pending;
    pending->request = &request;
    request.easy_ = pending;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, request.method_ == WebRequest::Method::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnDone;
    attr.onerror = OnDone;
    attr.userData = pending;
    const auto total = options_.totalTimeout.count() > 0 ? options_.totalTimeout : std::chrono::milliseconds(0);
    attr.timeoutMSecs = static_cast<unsigned long>(total.count());
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (request.method_ == WebRequest::Method::Post) {
        attr.requestHeaders = kFormHeaders;
        attr.requestData = request.requestBody_.data();
        attr.requestDataSize = request.requestBody_.size();
    }
    pending->fetch = emscripten_fetch(&attr, request.url_.c_str());
    ++inFlight_;
}

void WebClient::Forget(WebRequest& request) {
    if (auto* pending = static_cast<Pending*>(request.easy_)) {
        if (pending->arrived) {
            delete pending;
        } else {
            // The browser still answers; its callback frees what it finds abandoned.
            pending->request = nullptr;
        }
        request.easy_ = nullptr;
        --inFlight_;
    }
    requests_.erase(&request);
}

void WebClient::Poll() {
    if (inFlight_ == 0) return;
    std::vector<WebRequest*> arrived;
    for (WebRequest* request : requests_) {
        auto* pending = static_cast<Pending*>(request->easy_);
        if (pending && pending->arrived) arrived.push_back(request);
    }
    for (WebRequest* request : arrived) {
        --inFlight_;
        request->Finish(0);
    }
}

}  // namespace platform::http
