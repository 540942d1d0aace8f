#pragma once
// One fish on screen: placed where the server says, then moved one step per fixed tick by
// the room along its path's turn points, with the same rule the server steps
// (model/motion), so both sides agree without streaming positions. Also carries the hit box,
// the skin choice, the tint and the hooks of the death animation and the skills.
#include "engine/anim/SkeletonComponent.h"
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"
#include "model/catalogue/AllFish.h"
#include "model/catalogue/FishPath.h"
#include "model/motion/FishMotion.h"
#include "model/motion/SpeedSchedule.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace finshot {

class BulletMovement;
class IFishScene;

class FishMovement : public engine::Component {
public:
    // Multiplies every fish's step; a skill changes it for its duration.
    static inline float SpeedMultiplier = 1.0f;
    // The room's speed changes by room tick, as the server announced them. A fish that knows
    // its birth tick takes each step's multiplier from here, so it moves as the server's does.
    static inline model::SpeedSchedule Speeds;
    // Sets the multiplier; with the room tick it holds from, for the fish that know theirs.
    // Fish that already made steps at that tick (the news came late) step them again.
    static void SetSpeedMultiplier(float value, std::int64_t fromTick = -1);
    static void ResetSpeed();

    std::string id;
    std::string type;
    std::string path;
    model::FishPath fishPath;
    // Steps, turn points, headings, speed and bonus: the state the shared rule advances.
    model::FishMotion motion;
    float hitRadious = 0.0f;
    float posX = 0.0f;  // where the fish was placed
    float posY = 0.0f;
    engine::Vec3 directionLag;
    std::int32_t mutiplie = 0;
    std::string color = "none";
    std::int64_t bornTick = -1;  // room tick of the spawn; -1 when the server did not say
    std::int32_t catchUpMs = 0;  // the lag the placement caught up
    engine::Ref<engine::anim::SkeletonComponent> ske;
    std::vector<std::string> skinNames;  // alternative skins of the template

    std::int32_t frameLife() const { return motion.frameLife; }
    std::int32_t directorIndex() const { return motion.directorIndex; }
    std::int32_t currentAngle() const { return motion.currentAngle; }
    std::int32_t nextAngle() const { return motion.nextAngle; }
    float speed() const { return motion.speed; }
    float bonus() const { return motion.bonus; }
    engine::Vec3 direction() const { return {motion.direction.x, motion.direction.y, 0.0f}; }

    // A newly spawned fish ("add_fish"). False, with the fish left as it was, when the path
    // or the type is not in the catalogues.
    bool Add_Bird(const std::string& _id, const std::string& _type, const std::string& _color,
                  const std::string& _path, const std::string& _init, float _speedbonus, float _speed);
    // A fish from the room snapshot, fast-forwarded by the steps it has already made.
    bool All_Bird(const model::AllFish& _allfish);

    // One movement step; the room calls it once per fixed tick.
    void FishMove();
    // The multiplier of this fish's next step.
    float NextStepMultiplier() const;
    void CheckRotation();
    bool CheckHit(const BulletMovement& _bullet) const;

    // Shows the death decoration and frees the fish from its parent for the death animation.
    void FishDie();
    void ChangeTimeScale(float _timescalse);
    void ChangeSpeed(float _value) { motion.bonus = _value; }

    void InitColor();
    void InitSpawn();
    engine::Routine HitAnim();
    engine::Routine ChangeAnim(float waitTime);
    void SendTarget();

    static IFishScene* Scene();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(ske); }

private:
    bool Place(const std::string& pathId, const std::string& fishType, float x, float y, float speed, float bonus);
    void StartCatchUp();
    engine::Routine TimeDelay(std::int32_t lag);
    void SyncFromTransform();
    void WriteTransform();
    void RaiseFishDie();
    void ApplySkin(const std::string& skin);

    // Steps made at room tick `tick` and later are made again with the schedule as it is now;
    // false when they reach further back than the kept states.
    bool Restep(std::int64_t tick);

    bool fishDieRaised_ = false;
    std::deque<model::FishMotion> history_;  // the state before each of the last steps
    static inline std::vector<FishMovement*> live_;
};

}  // namespace finshot
