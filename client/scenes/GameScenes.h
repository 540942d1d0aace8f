#pragma once
// Every scene of the game, registered with the app: what `finshot play` and `finshot bot`
// both run.
#include "client/scenes/StartScene.h"

namespace finshot::scenes {

void RegisterGameScenes(engine::App& app, const StartSceneOptions& start);

}  // namespace finshot::scenes
