/*
 * Moves a fish along its path with the shared motion rule and keeps the transform and the motion
 * state in step. Add_Bird and All_Bird both go through Place, then choose the skin and start a
 * routine that makes up for the network lag; after that FishMove advances the fish one step per
 * call. The enabled fish share a list, a plain multiplier and a speed schedule. When a speed
 * change arrives late, each listed fish with a known birth tick is rewound to a kept state and
 * stepped again.
 */
#include "client/world/FishMovement.h"

#include "client/net/SFSManager.h"
#include "client/net/TargetRequest.h"
#include "client/world/BulletMovement.h"
#include "client/world/IFishScene.h"
#include "client/world/SaveLoadData.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "model/catalogue/FishPath.h"
#include "model/motion/HitBox.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace finshot {

namespace {
// Limits how far back Restep can go: FishMove drops the oldest state beyond 32, so a change older
// than that finds no match.
constexpr std::size_t kKeptSteps = 32;
}

IFishScene* FishMovement::Scene() { return IFishScene::Instance.Get(); }

void FishMovement::Awake() {
    if (!ske) ske = engine::Ref<engine::anim::SkeletonComponent>(gameObject().GetComponent<engine::anim::SkeletonComponent>());
}

void FishMovement::OnEnable() {
    // Cleared on each enable, because a pooled fish lives several times and must report its death
    // again in each life.
    fishDieRaised_ = false;
    live_.push_back(this);
    if (auto* scene = Scene(); scene && ske) ske->skeleton().color = scene->NormalFishColor();
}

void FishMovement::OnDisable() {
    std::erase(live_, this);
    RaiseFishDie();
}
void FishMovement::OnDestroy() {
    std::erase(live_, this);
    RaiseFishDie();
}

// Once per life: a destroyed active fish is disabled first.
void FishMovement::RaiseFishDie() {
    if (fishDieRaised_) return;
    fishDieRaised_ = true;
    if (auto* scene = Scene()) scene->RaiseFishDie(id);
}

bool FishMovement::Place(const std::string& pathId, const std::string& fishType, float x, float y, float speed,
                         float bonus) {
    // Both lookups come before any field is written, so a failure leaves the old path and motion
    // intact. The callers set id beforehand, which lets the log name the new fish, and restore it
    // themselves on false.
    const SaveLoadData* store = SaveLoadData::Instance;
    const FishPath* p = store ? store->FindPath(pathId) : nullptr;
    const FishInfo* info = store ? store->FindFish(fishType) : nullptr;
    if (!p || !info) {
        log::Debug("fish {} not placed: {} missing from the catalogues", id,
                   !p ? "path \"" + pathId + "\"" : "type \"" + fishType + "\"");
        return false;
    }
    fishPath = *p;
    history_.clear();
    // Forgets the birth tick of an earlier life. All_Bird must therefore set its own after Place,
    // not before.
    bornTick = -1;
    catchUpMs = 0;
    posX = x;
    posY = y;
    model::PlaceFish(motion, fishPath, x, y, speed, bonus);
    // Child 1 is the decoration FishDie switches on; a reused fish has to hide it again.
    if (gameObject().childCount() > 1) gameObject().child(1)->SetActive(false);
    mutiplie = info->Mutiplie;
    hitRadious = info->Radius;
    transform().SetLocalPosition({posX, posY, 0.0f});
    transform().SetLocalRotation(static_cast<float>(motion.currentAngle));
    transform().SetLocalScale(engine::Vec3::One());
    directionLag = {};
    ChangeTimeScale(1.0f);
    return true;
}

bool FishMovement::Add_Bird(const std::string& _id, const std::string& _type, const std::string& _color,
                            const std::string& _path, const std::string& _init, float /*_speedbonus*/,
                            float _speed) {
    float x = 0, y = 0;
    model::SplitPosition(_init, x, y);
    const std::string oldId = id;
    id = _id;
    // A spawned fish starts without bonus whatever the command says.
    if (!Place(_path, _type, x, y, _speed, 0.0f)) {
        id = oldId;
        return false;
    }
    type = _type;
    path = _path;
    color = _color;
    // Skin first: choosing it stops the fish's routines, and the catch-up must survive it.
    InitColor();
    StartCatchUp();
    return true;
}

bool FishMovement::All_Bird(const model::AllFish& _allfish) {
    const std::string oldId = id;
    id = _allfish.id;
    if (!Place(_allfish.path, _allfish.type, _allfish.posX, _allfish.posY, _allfish.speed, _allfish.speedbonus)) {
        id = oldId;
        return false;
    }
    type = _allfish.type;
    path = _allfish.path;
    bornTick = _allfish.born;
    // Drawn first where the server has it now.
    if (_allfish.now) {
        model::ResumeFish(motion, fishPath, _allfish);
        transform().SetLocalRotation(static_cast<float>(motion.currentAngle));
        // Place left the transform at the placement point. Without this write the next FishMove
        // would read that point back and lose the resumed position.
        WriteTransform();
    } else {
        // bornTick is already set here, so when a schedule exists each replayed step takes the
        // multiplier of its own tick and not today's.
        for (std::int32_t i = 0; i < _allfish.frame; ++i) FishMove();
    }
    InitColor();
    StartCatchUp();
    return true;
}

void FishMovement::SyncFromTransform() {
    // Steps start from the transform, so a move made there since the last step is kept and not
    // overwritten.
    const engine::Vec3 p = transform().localPosition();
    motion.posX = p.x;
    motion.posY = p.y;
}

void FishMovement::WriteTransform() {
    transform().SetLocalPosition({motion.posX, motion.posY, transform().localPosition().z});
}

void FishMovement::SetSpeedMultiplier(float value, std::int64_t fromTick) {
    SpeedMultiplier = value;
    if (fromTick < 0) {
        Speeds.Clear();  // no tick: every fish follows the plain multiplier
        return;
    }
    // The schedule must hold the change before the loop, since Restep reads its multipliers from
    // it. The loop walks a copy of the list, so it stays valid if a fish is enabled or disabled
    // meanwhile.
    Speeds.Set(fromTick, value);
    for (FishMovement* f : std::vector<FishMovement*>(live_))
        if (f->bornTick >= 0 && !f->Restep(fromTick))
            log::Debug("fish {}: speed change at tick {} heard too late to step again", f->id, fromTick);
}

bool FishMovement::Restep(std::int64_t tick) {
    // The fish must end at the same age it has now, only elsewhere. If it has made 40 steps and
    // the kept state for the tick has frameLife 37, that state comes back and steps are repeated
    // until frameLife is 40 again.
    const std::int32_t made = motion.frameLife;
    if (model::NextStepTick(bornTick, made) <= tick) return true;  // nothing made at that tick yet
    const auto from = std::find_if(history_.begin(), history_.end(), [&](const model::FishMotion& m) {
        return model::NextStepTick(bornTick, m.frameLife) == tick;
    });
    if (from == history_.end()) return false;
    motion = *from;
    // The states from here on were reached with the old multiplier. They are dropped and recorded
    // anew during the replay, so a second late change finds correct ones.
    history_.erase(from, history_.end());
    while (motion.frameLife < made) {
        history_.push_back(motion);
        model::StepFish(motion, fishPath, NextStepMultiplier());
    }
    transform().SetLocalRotation(static_cast<float>(motion.currentAngle));
    WriteTransform();
    return true;
}

void FishMovement::ResetSpeed() {
    SpeedMultiplier = 1.0f;
    Speeds.Clear();
}

float FishMovement::NextStepMultiplier() const {
    // Must be asked before the step, while frameLife still gives the step about to be made. Fish
    // without a birth tick, or with no scheduled change, use the plain multiplier.
    if (bornTick < 0 || Speeds.Empty()) return SpeedMultiplier;
    return Speeds.At(model::NextStepTick(bornTick, motion.frameLife));
}

void FishMovement::FishMove() {
    SyncFromTransform();
    // Kept for a speed change heard a few steps late.
    history_.push_back(motion);
    if (history_.size() > kKeptSteps) history_.pop_front();
    model::StepFish(motion, fishPath, NextStepMultiplier());
    transform().SetLocalRotation(static_cast<float>(motion.currentAngle));
    WriteTransform();
}

void FishMovement::CheckRotation() { model::CheckRotation(motion, fishPath); }

bool FishMovement::CheckHit(const BulletMovement& _bullet) const {
    // World position, not the local one the motion uses: the bullet's position is in world space
    // too, and the fish may have a parent.
    const engine::Vec3 f = transform().position();
    const engine::Vec2 b = _bullet.Position();
    return model::BulletHitsFish(f.x, f.y, hitRadious, b.x, b.y, _bullet.gunPos);
}

void FishMovement::StartCatchUp() {
    // Without a connection manager the lag counts as zero.
    const int lag = SFSManager::instance ? SFSManager::instance->clientServerLag : 0;
    catchUpMs = lag;
    StartRoutine(TimeDelay(lag));
}

engine::Routine FishMovement::TimeDelay(std::int32_t lag) {
    // The lag is split into whole steps and a remainder in milliseconds. One extra step is made
    // per fixed tick, beside the room's own FishMove calls, so the fish gains ground gradually;
    // the remainder follows as one shift. Each round reads the transform again because FishMove
    // may have run during the wait.
    const model::CatchUpPlan plan = model::PlanCatchUp(lag);
    for (std::int32_t i = 0; i < plan.whole; ++i) {
        SyncFromTransform();
        model::CatchUpStep(motion);
        WriteTransform();
        co_await engine::NextFixedTick();
    }
    SyncFromTransform();
    const model::Step2 shift = model::CatchUpRest(motion, plan.restMs);
    directionLag = {shift.x, shift.y, 0.0f};
    WriteTransform();
}

void FishMovement::FishDie() {
    if (gameObject().childCount() > 1) gameObject().child(1)->SetActive(true);
    gameObject().SetParent(nullptr, true);
}

void FishMovement::ChangeTimeScale(float _timescalse) {
    if (ske) ske->timeScale = _timescalse;
}

void FishMovement::ApplySkin(const std::string& skin) {
    if (ske) ske->skeleton().SetSkin(skin);
}

void FishMovement::InitColor() {
    if (color == "none") {
        InitSpawn();
    } else {
        ApplySkin(color);
    }
}

void FishMovement::InitSpawn() {
    // Ends what an earlier life left running, such as a hit tint. A routine that should survive
    // has to start after the skin choice.
    StopAllRoutines();
    auto& random = engine::App::Current().random();
    if (skinNames.size() > 1) ApplySkin(skinNames[static_cast<std::size_t>(random.Range(0, static_cast<int>(skinNames.size())))]);
    // Copies from the pool may carry a "(Clone)" suffix; the template name decides.
    std::string name = gameObject().name();
    if (const auto cut = name.find("(Clone)"); cut != std::string::npos) name.erase(cut);
    // These three templates have fixed pairs of skins, picked at even odds, which replace a skin
    // chosen from skinNames above.
    if (name == "rua") {
        ApplySkin(random.Value() > 0.5f ? "1" : "2");
    } else if (name == "jackpot") {
        ApplySkin(random.Value() > 0.5f ? "tien tim" : "tien xanh la");
    } else if (name == "tienca") {
        ApplySkin(random.Value() > 0.5f ? "kim cuong" : "vang");
    }
}

engine::Routine FishMovement::HitAnim() {
    if (ske) ske->skeleton().color = {1, 0, 0, 1};
    co_await engine::WaitSeconds(0.05);
    // The skeleton is checked again because it may have gone during the wait.
    if (ske) ske->skeleton().color = engine::Color::White();
}

engine::Routine FishMovement::ChangeAnim(float waitTime) {
    // Each round waits, plays "special" once to its end, then returns to looping "swim". The
    // active check runs only between rounds, so the skeleton is tested separately after each wait.
    while (gameObject().activeInHierarchy()) {
        co_await engine::WaitSeconds(waitTime);
        if (!ske) co_return;
        auto entry = ske->state().SetAnimation(0, "special", false);
        if (entry) co_await engine::WaitUntil([entry] { return entry->IsComplete(); });
        if (!ske) co_return;
        ske->state().SetAnimation(0, "swim", true);
    }
}

void FishMovement::SendTarget() {
    auto* scene = Scene();
    // The bullet type and value come from the scene, so without one there is nothing to send.
    if (!scene) return;
    TargetRequest::SendTarget(id, scene->OwnBulletType(), scene->CurrentBulletValue());
    scene->RaisePickTargetModeEnd(id);
}

}  // namespace finshot
