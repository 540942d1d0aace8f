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

namespace finshot {
class PoolingSystem;
}

namespace finshot::scenes {

// World geometry: the camera shows 10 units in height, 72 pixels each on 1280 x 720.
inline constexpr float kRoomCameraSize = 5;
// Where a seated gun stands (seats 1-4: top left, top right, bottom right, bottom left),
// far enough in from the edge that a gun turned any way stays on screen. Bullets leave from
// here, so the server's seat muzzles are the same points.
inline constexpr float kRoomSeatX = 2.8f;
inline constexpr float kRoomSeatY = 3.8f;
// The gun models' scale: a turret about 100 pixels across whose turning circle (its
// picture's corners 1.16 units out) fits in the 1.2 units between a seat and the screen edge.
inline constexpr float kRoomGunScale = 1.05f;
// The turret's base: its foot on the screen edge, its dome under the gun.
inline constexpr float kRoomGunBaseDrop = 0.2f;

// The main camera over the field and the pool with a holder for every kind the rooms and
// the arena take: shared by every shooting scene.
void BuildRoomCamera();
PoolingSystem* BuildRoomPool();

// Builds one room into the active scene.
void BuildRoomScene(ShootingSceneType kind);
// The pictures (when nobody registered them yet) and every template the rooms take.
void RegisterRoomResources(engine::Resources& resources);

}  // namespace finshot::scenes
