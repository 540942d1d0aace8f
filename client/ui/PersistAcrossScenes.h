#pragma once
// Keeps its object across scene loads (through the registry of kept objects).
#include "client/ui/PersistentObjectsManager.h"
#include "engine/object/GameObject.h"

namespace finshot {

class PersistAcrossScenes : public engine::Component {
public:
    void Awake() override { PersistentObjectsManager::KeepAcrossScenes(&gameObject()); }
};

}  // namespace finshot
