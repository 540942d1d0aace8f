#pragma once
// Makes the menu of the loaded "Menu" scene reachable from anywhere (Game::MainMenu). A
// newer menu scene replaces the reference; an unloaded one reads as empty.
#include "engine/core/Event.h"
#include "engine/object/Component.h"

namespace finshot {

class MainMenuSceneEvents {
public:
    engine::Event<> OnHaveFirebaseUID;  // kept for the social sign-in; nothing raises it
};

class MainMenuScene : public engine::Component {
public:
    MainMenuSceneEvents Events;
    // The daily-gifts component registers itself here.
    engine::Component* Gifts = nullptr;

    void Awake() override;
};

}  // namespace finshot
