/*
 * Registers the start, menu, coin, gem and arena scenes in one call; only the start scene takes
 * options, the others need just the app.
 */
#include "client/scenes/GameScenes.h"

#include "client/scenes/ArenaScene.h"
#include "client/scenes/MenuScene.h"
#include "client/scenes/PlayCoinScene.h"
#include "client/scenes/PlayGemScene.h"

namespace finshot::scenes {

void RegisterGameScenes(engine::App& app, const StartSceneOptions& start) {
    RegisterStartScene(app, start);
    RegisterMenuScene(app);
    RegisterPlayCoinScene(app);
    RegisterPlayGemScene(app);
    RegisterArenaScene(app);
}

}  // namespace finshot::scenes
