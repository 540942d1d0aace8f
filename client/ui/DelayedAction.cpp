#include "client/ui/DelayedAction.h"

#include "engine/object/GameObject.h"

namespace finshot {

void DelayedAction::Start() {
    gameObject().SetName("Delayed Action Caller");
    StartRoutine(Run());
}

engine::Routine DelayedAction::Run() {
    // Even a zero delay waits for the next frame.
    co_await engine::WaitSeconds(delaySeconds);
    if (action) action();
    engine::Destroy(&gameObject());
}

}  // namespace finshot
