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
    const double interval = first ? first->SecondsBetweenShots : 0.25;
    for (;;) {
        ShootingScene* scene = Game::Shooting.Get();
        if (scene && ShotRequest::CooldownOver(*scene) && !ShotRequest::InLobby() && !ShotRequest::ModalOpen()) {
            if (!ShotRequest::GemCheck(*scene)) co_return;
            scene->SecondsTillNextShot = scene->SecondsBetweenShots;
            ShootingGun* gun = scene->CurrentUserGun();
            auto* camera = engine::render::Camera::Main();
            if (gun && camera) {
                // Aimed in the field: the view may be turned, the angle the server hears is not.
                const engine::Vec3 at = camera->ScreenToWorldPoint({_latestPointer.position.x, _latestPointer.position.y, 0});
                const engine::Vec3 muzzle = gun->Muzzle().transform().position();
                ShotRequest::Send(*scene, engine::Vec2::SignedAngle({1, 0}, {at.x - muzzle.x, at.y - muzzle.y}));
            }
        }
        co_await engine::WaitSeconds(interval);
    }
}

}  // namespace finshot
