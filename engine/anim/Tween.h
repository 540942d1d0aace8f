#pragma once
// Relative tweens: change a value by an amount over a duration of game time. Each step adds
// only its own share of the change, so tweens on the same value add up instead of fighting
// (a ring spun by a new short tween every tick turns smoothly).
//
//   anim::RotateBy(ring->transform(), -30, 0.5f)->SetEase(anim::Ease::OutQuad).OnComplete(done);
//
// Tweens run on a hidden object kept across scene loads; a tween dies, without completing,
// once its target is being destroyed.
#include "engine/anim/Ease.h"
#include "engine/object/Object.h"

#include <functional>
#include <memory>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::anim {

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // every other loop runs backwards
    Incremental,  // each loop goes on from where the last ended
};

class Tween {
public:
    Tween(GameObject& target, float amount, float duration, std::function<void(float change)> add);

    Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
    // loops < 0: forever (until killed).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops == 0 ? 1 : loops; loopType_ = type; return *this; }
    // Runs once, after the last loop; not when killed without completing.
    Tween& OnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); return *this; }

    // Stops the tween where it is; with complete, first jumps to its end value (the end of
    // the current loop for an endless one) and runs the completion callback.
    void Kill(bool complete = false);

    bool IsActive() const { return !killed_ && !complete_; }
    bool IsComplete() const { return complete_; }
    float amount() const { return amount_; }
    float duration() const { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }  // in the current loop
    int completedLoops() const { return completedLoops_; }
    GameObject* target() const { return target_.Get(); }

    // One step of dt seconds; false once the tween is over. The runner calls this.
    bool Advance(float dt);

private:
    void MoveTo(double position);

    Ref<GameObject> target_;
    std::function<void(float)> add_;
    float amount_;
    float duration_;
    Ease ease_ = Ease::Linear;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    std::function<void()> onComplete_;
    double elapsed_ = 0;
    double position_ = 0;  // share of amount applied so far, from the loop's base
    int completedLoops_ = 0;
    bool killed_ = false;
    bool complete_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// Turns target about z by degrees (its local rotation) over duration seconds.
TweenPtr RotateBy(Transform& target, float degrees, float duration);
// Any relative change: add receives each step's part of the amount.
TweenPtr TweenBy(GameObject& target, float amount, float duration, std::function<void(float change)> add);
// Kills every tween of target; returns how many there were.
int KillTweens(const GameObject& target, bool complete = false);

}  // namespace engine::anim
