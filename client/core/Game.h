#pragma once
// The game-wide hub: the scene components that others reach from anywhere register here
// when they are created. A reference to a destroyed component reads as empty.
#include "engine/object/Object.h"

namespace finshot {
class FinshotEvents;
class MainMenuScene;
class ShootingScene;
class VIP;
}  // namespace finshot

namespace finshot::Game {

inline engine::Ref<FinshotEvents> Events;
inline engine::Ref<MainMenuScene> MainMenu;
inline engine::Ref<ShootingScene> Shooting;
inline engine::Ref<finshot::VIP> VIP;

void RestoreInitialValues();

}  // namespace finshot::Game
