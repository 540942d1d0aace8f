/*
 * Keeps a shared list of references to objects that survive scene loads, and searches it by name
 * to show or hide one. An object destroyed elsewhere leaves its entry behind, so each reference is
 * tested before use.
 */
#include "client/ui/PersistentObjectsManager.h"

#include "engine/object/GameObject.h"

namespace finshot::PersistentObjectsManager {

namespace {
engine::GameObject* FindKept(const std::string& name) {
    // Goes in order of registration, so the oldest living object wins when names repeat.
    for (auto& ref : _keptObjects)
        if (auto* go = ref.Get(); go && go->name() == name) return go;
    return nullptr;
}
}  // namespace

void KeepAcrossScenes(engine::GameObject* go) {
    if (!go) return;
    engine::DontDestroyOnLoad(go);
    _keptObjects.emplace_back(go);
}

void DestroyAll() {
    for (auto& ref : _keptObjects)
        if (auto* go = ref.Get()) engine::Destroy(go);
    _keptObjects.clear();
}

void ActiveObject(const std::string& name) {
    if (auto* go = FindKept(name)) go->SetActive(true);
}

void DeActiveObject(const std::string& name) {
    if (auto* go = FindKept(name)) go->SetActive(false);
}

}  // namespace finshot::PersistentObjectsManager
