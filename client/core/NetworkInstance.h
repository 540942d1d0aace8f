#pragma once
// The start scene's network events: the directory request (OnReset), its completion, and a
// relay of HTTP request failures for scene-level listeners.
#include "engine/core/Event.h"
#include "engine/object/Component.h"

namespace finshot {

class NetworkInstance : public engine::Component {
public:
    engine::Event<> OnPostError;
    engine::Event<> OnReset;
    engine::Event<> OnAfterGetServerInfo;

    void Awake() override;
    void OnDestroy() override;

private:
    void RelayPostError() { OnPostError.Invoke(); }
};

}  // namespace finshot
