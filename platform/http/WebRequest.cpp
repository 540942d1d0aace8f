#include "platform/http/WebRequest.h"

#include "platform/http/WebClient.h"

namespace platform::http {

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

void WebRequest::Fail(std::string error) {
    done_ = true;
    failed_ = true;
    error_ = std::move(error);
}

void WebRequest::Detach() {
    client_ = nullptr;
    if (sent_ && !done_) Fail("web client closed");
}

}  // namespace platform::http
