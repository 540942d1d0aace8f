/*
 * Makes the room's art and templates available, then registers the coin room, whose builder calls
 * BuildRoomScene with COIN.
 */
#include "client/scenes/PlayCoinScene.h"

#include "client/core/GlobalData.h"
#include "client/scenes/RoomScene.h"
#include "engine/app/App.h"

namespace finshot::scenes {

void RegisterPlayCoinScene(engine::App& app) {
    RegisterRoomResources(app.resources());
    app.scenes().Register(GlobalData::scenePlayCoin, [] { BuildRoomScene(ShootingSceneType::COIN); });
}

}  // namespace finshot::scenes
