/*
 * Holds one HTTP transfer from set-up to result. The constructor configures a libcurl handle,
 * Send() passes it to the client once, and during WebClient::Poll() libcurl calls OnHeader() and
 * OnBody() to collect the reply before Finish() settles the outcome. libcurl keeps raw pointers to
 * this object, its error buffer and its request body, so the object must stay at one address while
 * the transfer can run. done_ is set on success and failure alike, failed_ only by Fail().
 */
#include "platform/http/WebRequest.h"

#include "platform/http/WebClient.h"
#include "platform/log/Log.h"

#include <curl/curl.h>

#include <string_view>

namespace platform::http {

WebRequest::WebRequest(WebClient& client, Method method, std::string url, std::string body)
    : client_(&client), method_(method), url_(std::move(url)), requestBody_(std::move(body)) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        Fail("cannot create a web request (out of memory)");
        return;
    }
    easy_ = easy;
    const WebOptions& o = client.options_;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    // WebClient::Poll() reads this pointer back to find the request that a finished handle belongs
    // to.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Addresses come from settings and from servers' replies (picture links, redirects):
    // never let them reach files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
    // Together the two options end a transfer that stays below one byte a second for stallTimeout;
    // with 30 seconds, a slow but steady download goes on.
    if (o.stallTimeout.count() > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.stallTimeout.count()));
    }
    curl_easy_setopt(easy, CURLOPT_USERAGENT, o.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (method_ == Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size is given explicitly so that a zero byte in the body does not cut it short.
        // libcurl does not copy the data set below, so requestBody_ must not change until the
        // transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody_.data());
        // No "Expect: 100-continue": servers that do not answer it would cost a second.
        headers_ = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(headers_));
    }
}

// The order matters: the handle leaves the multi handle before it is cleaned up, and the header
// list is freed only once no handle uses it.
WebRequest::~WebRequest() {
    if (client_) client_->Forget(*this);
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

// Works once; later calls do nothing, even after a failure. A failure is recorded in the request
// and not thrown, so callers look at its state afterwards.
void WebRequest::Send() {
    if (sent_) return;
    sent_ = true;
    if (done_) return;  // failed while being built
    if (!client_) {
        Fail("web client closed");
        return;
    }
    client_->Start(*this);
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<WebRequest*>(self)->body_.append(data, size * count);
    // Any other count would make libcurl abort the transfer with a write error.
    return size * count;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    std::string_view line(data, size * count);
    // Every status line (redirects, "100 Continue") starts a new response; keep the last.
    if (line.starts_with("HTTP/")) {
        request->reason_.clear();
        request->body_.clear();
        // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 enclose the code, and the text from
        // 13 on is the reason. A status line without a reason leaves reason_ empty.
        const auto code = line.find(' ');
        const auto reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
        if (reason != std::string_view::npos) {
            line.remove_prefix(reason + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
            request->reason_ = line;
        }
    }
    return size * count;
}

// Called by Poll() once the handle is off the multi handle. An HTTP error is a normal transfer for
// libcurl, so status 400 and above is turned into a failure here, for example "HTTP 404 Not
// Found". The body received with it is kept.
void WebRequest::Finish(int curlCode) {
    auto* easy = static_cast<CURL*>(easy_);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    status_ = static_cast<int>(status);
    if (curlCode != CURLE_OK) {
        // The error buffer holds the more precise text when libcurl filled it in; otherwise the
        // general text for the code is used.
        Fail(errorBuffer_[0] ? std::string(errorBuffer_) : curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    } else if (status_ >= 400) {
        Fail("HTTP " + std::to_string(status_) + (reason_.empty() ? "" : " " + reason_));
    } else {
        done_ = true;
    }
    // The query may carry tokens (picture links): log the address without it.
    finshot::log::Debug("web: {} {} -> {}{}", method_ == Method::Post ? "POST" : "GET", url_.substr(0, url_.find('?')), status_,
                        failed_ ? " (" + error_ + ")" : "");
}

void WebRequest::Fail(std::string error) {
    done_ = true;
    failed_ = true;
    error_ = std::move(error);
}

// Called when the client goes away first. A request that is done keeps its result, and one not yet
// sent fails when Send() is called.
void WebRequest::Detach() {
    client_ = nullptr;
    if (sent_ && !done_) Fail("web client closed");
}

}  // namespace platform::http
