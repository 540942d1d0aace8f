/*
 * Hands a web request to a newly created object whose component owns it and serves as the promise,
 * so callers keep only a plain pointer.
 */
#include "client/net/EngineFunctions.h"

#include "engine/object/GameObject.h"

namespace finshot {

ResolveWebRequest* EngineFunctions::Resolve(std::unique_ptr<platform::http::WebRequest> request,
                                            const std::string& nameForResolver) {
    engine::GameObject* holder = engine::GameObject::Create(nameForResolver);
    auto* resolver = holder->AddComponent<ResolveWebRequest>();
    resolver->Request = std::move(request);
    return resolver;
}

}  // namespace finshot
