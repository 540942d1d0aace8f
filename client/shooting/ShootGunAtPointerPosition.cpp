/*
 * Fires the local gun towards the pointer for as long as it is held down. The three pointer
 * handlers store the latest position, and the Fire routine, started by a press and stopped by the
 * release, reads it for each shot, so the aim follows a drag. While the scene is picking a target,
 * a press goes to the fish under it instead.
 */
#include "client/shooting/ShootGunAtPointerPosition.h"

#include "client/core/Game.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShotRequest.h"
#include "client/world/FishMovement.h"
#include "engine/render/Camera.h"

namespace finshot {

void ShootGunAtPointerPosition::OnPointerDown(engine::input::PointerEventData& data) {
    _latestPointer = data;
    // Picking a skill's target: the tap names a fish and fires nothing.
    if (ShootingScene* scene = Game::Shooting.Get(); scene && scene->PickingTarget) {
        auto* camera = engine::render::Camera::Main();
        if (!camera) return;
        // Fish are looked up in world coordinates, while the pointer reports screen ones.
        const engine::Vec3 world = camera->ScreenToWorldPoint({data.position.x, data.position.y, 0});
        if (FishMovement* fish = scene->FishAt({world.x, world.y})) fish->SendTarget();
        return;
    }
    // A second press never doubles the rate: the cooldown is shared.
    StartRoutine(Fire());
}

void ShootGunAtPointerPosition::OnDrag(engine::input::PointerEventData& data) { _latestPointer = data; }

void ShootGunAtPointerPosition::OnPointerUp(engine::input::PointerEventData& data) {
    _latestPointer = data;
    StopAllRoutines();
}

engine::Routine ShootGunAtPointerPosition::Fire() {
    ShootingScene* first = Game::Shooting.Get();
    // Taken once per press; a rate changed during the hold still counts through the cooldown,
    // which is set from the scene at each shot.
    const double interval = first ? first->SecondsBetweenShots : 0.25;
    for (;;) {
        ShootingScene* scene = Game::Shooting.Get();
        if (scene && ShotRequest::CooldownOver(*scene) && !ShotRequest::InLobby() && !ShotRequest::ModalOpen()) {
            // Too few gems ends the firing for this hold; a new press tries again.
            if (!ShotRequest::GemCheck(*scene)) co_return;
            scene->SecondsTillNextShot = scene->SecondsBetweenShots;
            ShootingGun* gun = scene->CurrentUserGun();
            auto* camera = engine::render::Camera::Main();
            if (gun && camera) {
                const engine::Vec3 at = camera->WorldToScreenPoint(gun->Muzzle().transform().position());
                // Both points are in screen pixels: a muzzle at (400, 100) and a pointer at (400,
                // 500) give (0, 400), an angle of 90 degrees.
                const engine::Vec2 dir = _latestPointer.position - engine::Vec2{at.x, at.y};
                ShotRequest::Send(*scene, engine::Vec2::SignedAngle({1, 0}, dir));
            }
        }
        co_await engine::WaitSeconds(interval);
    }
}

}  // namespace finshot
