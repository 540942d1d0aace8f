/*
 * Publishes the menu scene through Game::MainMenu as soon as it wakes.
 */
#include "client/lobby/MainMenuScene.h"

#include "client/core/Game.h"

namespace finshot {

void MainMenuScene::Awake() { Game::MainMenu = this; }

}  // namespace finshot
