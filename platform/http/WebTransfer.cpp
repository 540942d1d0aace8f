// The transfers on libcurl's multi interface.
#include "platform/http/WebClient.h"

#include "platform/log/Log.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>
#include <stdexcept>

namespace platform::http {
namespace {

// Initialises libcurl's global state once per process, at the first WebClient. If the lambda
// throws, call_once leaves the flag unset, so the next WebClient tries again.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("cannot initialise libcurl");
    });
}

}  // namespace

// Prepares the easy handle completely but sends nothing; WebClient::Start() later adds it to the
// multi handle. The handle keeps raw pointers to this object and to errorBuffer_, so the request
// must stay at one address for as long as the handle lives.
WebRequest::WebRequest(WebClient& client, Method method, std::string url, std::string body)
    : client_(&client), method_(method), url_(std::move(url)), requestBody_(std::move(body)) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        // easy_ stays null here, which is why the destructor and the client test it before
        // touching the handle.
        Fail("cannot create a web request (out of memory)");
        return;
    }
    easy_ = easy;
    const WebOptions& o = client.options_;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    // Poll() gets only a CURL* back from libcurl and finds the request again through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Stops libcurl from using signals for timeouts, since signal handlers are shared by the whole
    // process.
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
    // curl_easy_setopt is variadic and reads these options as long, so the casts and the L
    // suffixes are required. For libcurl a total timeout of 0 means no limit, while a connect
    // timeout of 0 means its built-in default.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
    if (o.stallTimeout.count() > 0) {
        // Together these two options abort a transfer that stays below 1 byte per second for
        // stallTimeout. LOW_SPEED_TIME counts in whole seconds, unlike the millisecond limits
        // above.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.stallTimeout.count()));
    }
    curl_easy_setopt(easy, CURLOPT_USERAGENT, o.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (method_ == Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; without it libcurl would measure the
        // body with strlen.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        // libcurl does not copy this buffer, so requestBody_ must not change or go away before the
        // transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody_.data());
        // No "Expect: 100-continue": servers that do not answer it would cost a second.
        headers_ = curl_slist_append(nullptr, "Expect:");
        // The list is borrowed, not copied: headers_ has to outlive the easy handle's use of it
        // and is freed in the destructor.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(headers_));
    }
}

// The order matters: Forget() takes a running handle out of the multi handle, then the easy handle
// is freed, and last the header list it pointed to.
WebRequest::~WebRequest() {
    if (client_) client_->Forget(*this);
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

// Called by libcurl for each piece of the body, possibly many times per response. Returning any
// number other than the bytes received would make libcurl abort the transfer.
std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<WebRequest*>(self)->body_.append(data, size * count);
    return size * count;
}

// Called by libcurl once per header line; the data has no terminating zero, hence the string_view
// with an explicit length. Only status lines are used, to extract the reason text.
std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    std::string_view line(data, size * count);
    // Every status line (redirects, "100 Continue") starts a new response; keep the last.
    if (line.starts_with("HTTP/")) {
        request->reason_.clear();
        request->body_.clear();
        const auto code = line.find(' ');
        const auto reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
        // For "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so 13 characters are dropped
        // and, once the line ending is trimmed, "Not Found" remains. A status line without a
        // second space leaves the reason empty.
        if (reason != std::string_view::npos) {
            line.remove_prefix(reason + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
            request->reason_ = line;
        }
    }
    return size * count;
}

// Called by Poll() once the transfer has ended, with libcurl's result passed as a plain int so
// that the header needs no curl types. The status stays 0 when no response arrived.
void WebRequest::Finish(int curlCode) {
    auto* easy = static_cast<CURL*>(easy_);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    status_ = static_cast<int>(status);
    // An empty text tells Conclude() that the transfer itself worked, leaving the HTTP status to
    // decide. On an error the detailed message in errorBuffer_ is preferred, and the generic text
    // for the code is used when libcurl wrote none.
    Conclude(curlCode == CURLE_OK ? std::string()
             : errorBuffer_[0]    ? std::string(errorBuffer_)
                                  : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode))));
}

WebClient::WebClient(WebOptions options) : options_(std::move(options)) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("cannot create the web client");
}

// Requests may outlive their client. Running handles are removed before the multi handle is
// cleaned up, but the easy handles are not freed here because each request owns its own.
WebClient::~WebClient() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (WebRequest* request : requests_) {
        if (request->sent_ && !request->done_ && request->easy_)
            curl_multi_remove_handle(multi, static_cast<CURL*>(request->easy_));
        request->Detach();
    }
    curl_multi_cleanup(multi);
}

// Only a handle that was really added counts as in flight, so a failure here leaves inFlight_
// unchanged. The transfer makes progress only in later calls to Poll().
void WebClient::Start(WebRequest& request) {
    const CURLMcode code = curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
    if (code != CURLM_OK) {
        request.Fail(std::string("cannot start the request: ") + curl_multi_strerror(code));
        return;
    }
    ++inFlight_;
}

// Called from the request's destructor. The condition picks out transfers still in the multi
// handle; for a finished one Poll() has already removed the handle and lowered the count.
void WebClient::Forget(WebRequest& request) {
    if (request.sent_ && !request.done_ && request.easy_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
        --inFlight_;
    }
    requests_.erase(&request);
}

// Does not wait: it performs whatever work is possible now, then collects finished transfers.
// Transfers stand still while nobody calls it.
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
        // The handle leaves the multi handle and the count drops before Finish() runs, so the
        // bookkeeping is settled by the time the request is marked as ended.
        curl_multi_remove_handle(multi, easy);
        --inFlight_;
        if (request) request->Finish(result);
    }
}

}  // namespace platform::http
