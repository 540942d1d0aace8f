#pragma once
// A registry of objects kept across scene loads, so they can be found by name or dropped
// together.
#include "engine/object/Object.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace finshot::PersistentObjectsManager {

inline std::vector<engine::Ref<engine::GameObject>> _keptObjects;

void KeepAcrossScenes(engine::GameObject* go);
// Destroys every kept object that still exists and empties the list.
void DestroyAll();
// Shows / hides the first kept object (still existing) with this name.
void ActiveObject(const std::string& name);
void DeActiveObject(const std::string& name);

}  // namespace finshot::PersistentObjectsManager
