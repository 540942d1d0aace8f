/*
 * Fires the local gun by itself in a routine that lives as long as the component is enabled. Each
 * round of Fire checks that a shot is allowed, lets ChooseTarget pick a fish, and sends the angle
 * from GunAngleToFish. The chosen id is kept between rounds, so the gun stays on one fish instead
 * of jumping to another.
 */
#include "client/shooting/ShootGunAtClosestFish.h"

#include "client/core/Game.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShotRequest.h"
#include "client/world/FishMovement.h"

#include <algorithm>
#include <vector>

namespace finshot {

void ShootGunAtClosestFish::OnEnable() { StartRoutine(Fire()); }

// The target is forgotten too, so the next enabling chooses afresh.
void ShootGunAtClosestFish::OnDisable() {
    StopAllRoutines();
    _currentTargetID = kNoTarget;
}

float ShootGunAtClosestFish::GunAngleToFish(const FishMovement& fish) {
    ShootingScene* scene = Game::Shooting.Get();
    ShootingGun* gun = scene ? scene->CurrentUserGun() : nullptr;
    // Without a local gun the angle is 0, which is also a real direction, so callers check for the
    // gun themselves.
    if (!gun) return 0;
    const engine::Vec3 d = fish.transform().position() - gun->Muzzle().transform().position();
    return engine::Vec2::SignedAngle({1, 0}, {d.x, d.y});
}

std::string ShootGunAtClosestFish::ChooseTarget(const std::string& current) {
    ShootingScene* scene = Game::Shooting.Get();
    ShootingGun* gun = scene ? scene->CurrentUserGun() : nullptr;
    if (!gun) return {};
    // A locked gun only strikes its target: aim there while it swims.
    if (const std::string locked = gun->LockedFishID(); !locked.empty() && scene->Fish(locked)) return locked;
    struct Candidate {
        std::string id;
        float angle;
    };
    std::vector<Candidate> candidates;
    for (const auto& [id, fish] : scene->Fishes) {
        if (!fish) continue;
        // Angles run from +x, so a bottom gun has its fish above it at positive angles and any
        // other gun takes the negative ones.
        const float a = GunAngleToFish(*fish);
        // A fish exactly on the gun's line is on neither side.
        if (gun->ScreenEdge == GunScreenEdge::BOTTOM ? a > 0 : a < 0) candidates.push_back({id, a});
    }
    if (candidates.empty()) return {};
    // The current target wins over a smaller angle as long as it is still a candidate.
    for (const auto& c : candidates)
        if (c.id == current) return current;
    // For a bottom gun, 10 comes before 80, the fish furthest round to the right; for a top gun,
    // -170 comes before -30, the one furthest to the left.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.angle < b.angle; });
    return candidates.front().id;
}

engine::Routine ShootGunAtClosestFish::Fire() {
    for (;;) {
        ShootingScene* scene = Game::Shooting.Get();
        // Read again in each round, so a changed rate of fire takes effect at the next wait.
        const double interval = scene ? scene->SecondsBetweenShots : 0.25;
        // Switched on before the seat list came: wait for the seat, not a gem refusal.
        if (scene && scene->CurrentUser() && ShotRequest::CooldownOver(*scene) && !ShotRequest::InLobby() &&
            !ShotRequest::ModalOpen()) {
            // Too few gems stops this routine; the component stays enabled.
            if (!ShotRequest::GemCheck(*scene)) co_return;
            const std::string target = ChooseTarget(_currentTargetID);
            if (!target.empty()) {
                _currentTargetID = target;
                // The cooldown starts only once a target is found; a round without fish leaves the
                // gun ready.
                scene->SecondsTillNextShot = scene->SecondsBetweenShots;
                if (FishMovement* fish = scene->Fish(target)) ShotRequest::Send(*scene, GunAngleToFish(*fish));
            }
        }
        co_await engine::WaitSeconds(interval);
    }
}

}  // namespace finshot
