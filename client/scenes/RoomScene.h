#pragma once
// The coin and gem room scenes ("PlayCoin", "PlayGem") on a 1280 x 720 canvas: the main
// camera, the sea floor behind the fish, the shooting scene state, the pool with a holder
// for every kind it hands out, the death animator, the room controller and seat manager
// with four seats and their guns, seat panels, bet buttons, the jackpot counter, the
// option strip, the leave button and summary, the VIP-gun panel, the chat box, and the two
// ways to fire.
#include "client/shooting/ShootingScene.h"

namespace engine {
class App;
class Resources;
}  // namespace engine

namespace finshot::scenes {

// World geometry: the camera shows 10 units in height, 72 pixels each on 1280 x 720.
inline constexpr float kRoomCameraSize = 5;

// Builds one room into the active scene.
void BuildRoomScene(ShootingSceneType kind);
// The pictures (when nobody registered them yet) and every template the rooms take.
void RegisterRoomResources(engine::Resources& resources);

}  // namespace finshot::scenes
