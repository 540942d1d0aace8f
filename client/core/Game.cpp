/*
 * Empties the hub's references until new scene components register themselves.
 */
#include "client/core/Game.h"

namespace finshot::Game {

void RestoreInitialValues() {
    Events.Reset();
    MainMenu.Reset();
    Shooting.Reset();
    VIP.Reset();
}

}  // namespace finshot::Game
