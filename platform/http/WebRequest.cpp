#include "platform/http/WebRequest.h"

#include "platform/http/WebClient.h"
#include "platform/log/Log.h"

namespace platform::http {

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

void WebRequest::Conclude(const std::string& transportError) {
    if (!transportError.empty()) {
        Fail(transportError);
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
