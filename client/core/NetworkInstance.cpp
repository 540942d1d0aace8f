/*
 * Forwards the global post error to this component's own event from Awake until OnDestroy. Both
 * calls must bind the same method and object.
 */
#include "client/core/NetworkInstance.h"

#include "client/core/Network.h"

namespace finshot {

void NetworkInstance::Awake() { Network::OnPostError.Add(engine::Handler<>::Bind<&NetworkInstance::RelayPostError>(this)); }

void NetworkInstance::OnDestroy() {
    Network::OnPostError.Remove(engine::Handler<>::Bind<&NetworkInstance::RelayPostError>(this));
}

}  // namespace finshot
