/*
 * Links a component to the running App, which keeps the registration, the enabled state in effect
 * and the routines, each filed under the component's own address.
 */
#include "engine/object/Component.h"

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

namespace engine {

Component::~Component() {
    // A component can be destroyed when no App exists, so this asks for a pointer that may be null
    // instead of using Current().
    if (App* app = App::CurrentOrNull()) {
        app->Unregister(this);
        app->routines().StopAll(this);
    }
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without a scene only the flag changes; it takes effect once the owner enters one.
    if (owner_ && owner_->scene()) App::Current().SyncComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Tests enabledCalled_, not enabled_, so a component under an inactive parent is refused too
    // and the caller gets an empty handle.
    if (!enabledCalled_) {
        finshot::log::Warn("routine not started: '{}' is inactive", owner_ ? owner_->name() : std::string("?"));
        return {};
    }
    App& app = App::Current();
    const auto& t = app.time();
    return app.routines().Start(this, std::move(routine), app.frameIndex(), t.tickCount, t.time);
}

void Component::StopRoutine(RoutineHandle handle) { App::Current().routines().Stop(handle); }

void Component::StopAllRoutines() { App::Current().routines().StopAll(this); }

}  // namespace engine
