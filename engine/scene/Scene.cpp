/*
 * Destroys a scene's root objects with the scene and finds roots by name, passing over those
 * already being destroyed.
 */
#include "engine/scene/Scene.h"

#include "engine/object/GameObject.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->name() == name && !r->IsDestroying()) return r.get();
    return nullptr;
}

}  // namespace engine
