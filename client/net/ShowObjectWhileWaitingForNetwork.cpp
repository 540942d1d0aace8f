/*
 * Keeps at most one live indicator by following the static Network events while the component is
 * enabled. The begin event creates it from the template, and either a response or an error
 * destroys it.
 */
#include "client/net/ShowObjectWhileWaitingForNetwork.h"

#include "client/core/Network.h"
#include "engine/object/GameObject.h"

namespace finshot {

using Self = ShowObjectWhileWaitingForNetwork;

void Self::OnEnable() {
    Network::OnBeginPost.Add(engine::Handler<>::Bind<&Self::CreateIndicator>(this));
    Network::OnPostResponse.Add(engine::Handler<>::Bind<&Self::DestroyIndicator>(this));
    Network::OnPostError.Add(engine::Handler<>::Bind<&Self::DestroyIndicator>(this));
}

// Each Remove binds the same method and object as its Add in OnEnable, so the two lists must stay
// in step.
void Self::OnDisable() {
    DestroyIndicator();
    Network::OnBeginPost.Remove(engine::Handler<>::Bind<&Self::CreateIndicator>(this));
    Network::OnPostResponse.Remove(engine::Handler<>::Bind<&Self::DestroyIndicator>(this));
    Network::OnPostError.Remove(engine::Handler<>::Bind<&Self::DestroyIndicator>(this));
}

void Self::CreateIndicator() {
    // One being removed at the end of this frame no longer counts.
    if (engine::GameObject* existing = _createdObject.Get(); existing && !existing->IsDestroying()) return;
    if (!TemplateToCreateObject) return;
    _createdObject = engine::Instantiate(*TemplateToCreateObject, &gameObject());
}

void Self::DestroyIndicator() {
    if (engine::GameObject* existing = _createdObject.Get()) engine::Destroy(existing);
    // Clearing the reference lets the next request create a fresh indicator.
    _createdObject.Reset();
}

}  // namespace finshot
