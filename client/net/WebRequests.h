#pragma once
// The one web client of the game, polled once a frame by a small object kept across
// scene loads, so every request in flight moves on without a poll of its own.
#include "platform/http/WebClient.h"

namespace finshot {

class WebRequests {
public:
    static platform::http::WebClient& Client();
    // Makes sure the polling object exists in the running app.
    static void EnsurePolled();
};

}  // namespace finshot
