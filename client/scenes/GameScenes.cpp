#include "client/scenes/GameScenes.h"

#include "client/scenes/MenuScene.h"

namespace finshot::scenes {

void RegisterGameScenes(engine::App& app, const StartSceneOptions& start) {
    RegisterStartScene(app, start);
    RegisterMenuScene(app);
}

}  // namespace finshot::scenes
