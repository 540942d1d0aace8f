#pragma once
// Components that live for the whole run (the managers, the message box, the loading panel)
// sit in the first scene that has them; a scene loaded later may bring its own copy.
#include "engine/object/GameObject.h"

namespace finshot {

// From Awake: the first copy becomes `instance` and is kept across scene loads; a later copy
// removes its object and gets false, and must then do nothing more.
template <class T>
bool KeepFirst(T*& instance, T& self) {
    if (instance && instance != &self) {
        engine::Destroy(&self.gameObject());
        return false;
    }
    instance = &self;
    engine::DontDestroyOnLoad(&self.gameObject());
    return true;
}

}  // namespace finshot
