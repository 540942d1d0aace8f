/*
 * Owns the web client, built on first use, and drives it from a component whose Update polls it
 * each frame.
 */
#include "client/net/WebRequests.h"

#include "engine/object/GameObject.h"

namespace finshot {
namespace {

class WebRequestPump : public engine::Component {
public:
    void Update() override { WebRequests::Client().Poll(); }
};

engine::Ref<WebRequestPump>& Pump() {
    static engine::Ref<WebRequestPump> pump;
    return pump;
}

}  // namespace

platform::http::WebClient& WebRequests::Client() {
    static platform::http::WebClient client;
    return client;
}

void WebRequests::EnsurePolled() {
    // Repeated calls are harmless: a pump already held is kept, so no second one is created.
    if (Pump()) return;
    engine::GameObject* holder = engine::GameObject::Create("Web Requests");
    engine::DontDestroyOnLoad(holder);
    Pump() = holder->AddComponent<WebRequestPump>();
}

}  // namespace finshot
