#include "client/net/CommandListener.h"

namespace finshot {

void CommandListener::OnEnable() {
    Stop();
    // The handler list is walked as a snapshot; the alive and enabled checks keep a listener
    // that a handler before it disabled or destroyed from still being called.
    handler_ = SFSManager::AddCommandListener(
        [this, alive = AliveToken()](const std::string& cmd, const platform::typed::Object& params) {
            if (!*alive || !isActiveAndEnabled() || cmd != command_) return;
            OnCommand(params);
        });
}

void CommandListener::OnDisable() { Stop(); }

void CommandListener::OnDestroy() { Stop(); }

void CommandListener::Stop() {
    if (!handler_) return;
    SFSManager::RemoveCommandListener(handler_);
    handler_ = {};
}

}  // namespace finshot
