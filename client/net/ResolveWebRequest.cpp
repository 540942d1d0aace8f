/*
 * Sends the owned request, waits across frames until it is done, invokes either the error or the
 * result handlers, then frees the request and destroys the object, even when no request was set.
 */
#include "client/net/ResolveWebRequest.h"

#include "client/net/WebRequests.h"
#include "engine/object/GameObject.h"

namespace finshot {

engine::Routine ResolveWebRequest::Wait() {
    if (Request) {
        WebRequests::EnsurePolled();
        Request->Send();
        co_await engine::WaitUntil([this] { return Request->IsDone(); });
        if (Request->Failed()) {
            const std::string error = Request->Error();
            ErrorEvent.Invoke(error);
        } else {
            const ResponseBody body{Request->Text()};
            ThenEvent.Invoke(body);
        }
    }
    Request.reset();
    engine::Destroy(&gameObject());
}

}  // namespace finshot
