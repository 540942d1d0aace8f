/*
 * Turns an amount and a duration into small per-frame changes passed to a callback. TweenBy builds
 * a tween and gives it to a runner component, whose host object is created on first use for the
 * current App. The runner's Update calls Advance on its tweens, and Advance goes through MoveTo,
 * which reports only the difference from the last position. Tweens that have ended or been killed
 * leave the list at the end of Update.
 */
#include "engine/anim/Tween.h"

#include "engine/app/App.h"
#include "engine/object/GameObject.h"

#include <algorithm>
#include <vector>

namespace engine::anim {

namespace {

// Steps every tween once per frame by the game's frame time.
class TweenRunner final : public Component {
public:
    TweenRunner() = default;
    TweenRunner(const TweenRunner& o) : Component(o) {}  // a copy runs nothing

    void Add(TweenPtr tween) { tweens_.push_back(std::move(tween)); }

    int Kill(const GameObject& target, bool complete) {
        int killed = 0;
        // Copy: completion callbacks may start new tweens.
        auto list = tweens_;
        for (auto& t : list)
            if (t && t->IsActive() && t->target() == &target) {
                t->Kill(complete);
                ++killed;
            }
        return killed;
    }

    void Update() override {
        const float dt = Time::deltaTime();
        const std::size_t count = tweens_.size();  // tweens started meanwhile wait for next frame
        for (std::size_t i = 0; i < count; ++i) {
            // A callback may add a tween and reallocate tweens_, so this holds its own pointer
            // during the step.
            TweenPtr t = tweens_[i];
            // Clearing the slot instead of erasing it keeps the loop's indexes valid; the erase
            // below removes it.
            if (t && !t->Advance(dt)) tweens_[i] = nullptr;
        }
        std::erase_if(tweens_, [](const TweenPtr& t) { return !t || !t->IsActive(); });
    }

private:
    std::vector<TweenPtr> tweens_;
};

Ref<TweenRunner> g_runner;
App* g_runnerApp = nullptr;

TweenRunner* FindRunner() {
    // A runner made under another App is ignored, which makes Runner() build a new host.
    return g_runner && g_runnerApp == &App::Current() ? g_runner.Get() : nullptr;
}

TweenRunner& Runner() {
    if (TweenRunner* r = FindRunner()) return *r;
    GameObject* host = GameObject::Create("[Tweens]");
    DontDestroyOnLoad(host);
    g_runner = host->AddComponent<TweenRunner>();
    g_runnerApp = &App::Current();
    return *g_runner;
}

}  // namespace

Tween::Tween(GameObject& target, float amount, float duration, std::function<void(float change)> add)
    : target_(&target), add_(std::move(add)), amount_(amount), duration_(duration > 0 ? duration : 0) {}

void Tween::MoveTo(double position) {
    const double change = position - position_;
    position_ = position;
    if (change != 0 && add_) add_(static_cast<float>(change));
}

bool Tween::Advance(float dt) {
    if (!IsActive()) return false;
    if (!target_ || target_->IsDestroying()) {
        killed_ = true;
        return false;
    }
    elapsed_ += dt > 0 ? dt : 0;
    // One step can cross loop ends: with duration 0.5, elapsed 0.4 and dt 0.3, it finishes this
    // loop and then moves 0.2 into the next.
    for (;;) {
        const float t = duration_ > 0 ? static_cast<float>(std::min(elapsed_ / duration_, 1.0)) : 1.0f;
        const bool backward = loopType_ == LoopType::Yoyo && completedLoops_ % 2 == 1;
        MoveTo(static_cast<double>(amount_) * Evaluate(ease_, backward ? 1 - t : t));
        if (killed_) return false;
        if (t < 1) return true;
        ++completedLoops_;
        if (loops_ > 0 && completedLoops_ >= loops_) {
            complete_ = true;
            if (onComplete_) onComplete_();
            return false;
        }
        // Restart takes the applied amount back through add_, while Incremental keeps it and only
        // rebases position_.
        if (loopType_ == LoopType::Restart) MoveTo(0);
        else if (loopType_ == LoopType::Incremental) position_ = 0;
        if (killed_) return false;
        if (duration_ <= 0) {
            elapsed_ = 0;
            if (loops_ < 0) return true;  // an endless empty tween moves one loop per frame
            continue;
        }
        elapsed_ -= duration_;
    }
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        // An endless tween is made finite, so that Advance completes it at the end of the current
        // loop.
        if (loops_ < 0) loops_ = completedLoops_ + 1;
        if (target_) {
            // Time left over all remaining loops: duration 2, loops 3, one completed and elapsed
            // 0.5 give 3.5.
            const double left = static_cast<double>(duration_) * (loops_ - completedLoops_) - elapsed_;
            elapsed_ += left > 0 ? left : 0;
            Advance(0);
        }
    }
    killed_ = true;
}

TweenPtr TweenBy(GameObject& target, float amount, float duration, std::function<void(float change)> add) {
    auto tween = std::make_shared<Tween>(target, amount, duration, std::move(add));
    Runner().Add(tween);
    return tween;
}

TweenPtr RotateBy(Transform& target, float degrees, float duration) {
    Transform* t = &target;
    return TweenBy(target.gameObject(), degrees, duration, [t](float change) { t->Rotate(change); });
}

int KillTweens(const GameObject& target, bool complete) {
    // FindRunner avoids creating a host just to find nothing to kill.
    TweenRunner* r = FindRunner();
    return r ? r->Kill(target, complete) : 0;
}

}  // namespace engine::anim
