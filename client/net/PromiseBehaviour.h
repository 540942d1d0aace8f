#pragma once
// The completion object of a piece of background work: an error list and a result list,
// each starting with one do-nothing handler, and a routine that runs once the object first
// becomes active. Handlers attached right after creation are therefore always in place
// before the work starts.
#include "engine/core/Event.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <utility>

namespace finshot {

template <class E, class R>
class PromiseBehaviour : public engine::Component {
public:
    using ErrorHandler = engine::Handler<const E&>;
    using ResultHandler = engine::Handler<const R&>;

    engine::Event<const E&> ErrorEvent;
    engine::Event<const R&> ThenEvent;

    PromiseBehaviour() {
        ErrorEvent.Add([](const E&) {});
        ThenEvent.Add([](const R&) {});
    }

    PromiseBehaviour& IfError(ErrorHandler errorResolver) {
        ErrorEvent.Add(std::move(errorResolver));
        return *this;
    }
    PromiseBehaviour& Then(ResultHandler responseConsumer) {
        ThenEvent.Add(std::move(responseConsumer));
        return *this;
    }

    void Start() override { StartRoutine(Wait()); }

protected:
    virtual engine::Routine Wait() = 0;
};

}  // namespace finshot
