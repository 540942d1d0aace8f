/*
 * Registers the gem room, whose builder calls BuildRoomScene with GEM, after registering the art
 * and templates rooms use.
 */
#include "client/scenes/PlayGemScene.h"

#include "client/core/GlobalData.h"
#include "client/scenes/RoomScene.h"
#include "engine/app/App.h"

namespace finshot::scenes {

void RegisterPlayGemScene(engine::App& app) {
    RegisterRoomResources(app.resources());
    app.scenes().Register(GlobalData::scenePlayGem, [] { BuildRoomScene(ShootingSceneType::GEM); });
}

}  // namespace finshot::scenes
