/*
 * Plays one state at a time, held as a raw pointer into the controller, and turns frame time into
 * clip events and state changes. Update first lets a raised trigger move the state, then sends the
 * time step through CrossClip, whose callbacks invoke the listeners. A listener may itself call
 * Play or SetController, so Enter and Forget bump serial_, and Update stops as soon as it sees a
 * new value.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/ClipTimeline.h"
#include "engine/app/Time.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace engine::anim {

namespace {
const std::string kNoState;
constexpr int kMaxChainedStates = 64;  // a chain of empty clips must not spin forever
}  // namespace

Animator::Animator(const Animator& o)
    : Component(o),
      speed(o.speed),
      useUnscaledTime(o.useUnscaledTime),
      keepStateOnDisable(o.keepStateOnDisable),
      controller_(o.controller_) {}

// state_ points into the old controller's states, so it has to be replaced or cleared here and
// cannot be carried over.
void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    if (isActiveAndEnabled())
        EnterDefault();
    else
        Forget();
}

bool Animator::Play(const std::string& stateName, float normalizedTime) {
    const AnimatorState* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!s) {
        finshot::log::Warn("animator '{}' has no state '{}'", controller_ ? controller_->name() : std::string("(none)"),
                           stateName);
        return false;
    }
    Enter(s);
    // Enter zeroes time_, so the offset is set after it. Half of a 2 second clip starts at 1.0;
    // events keyed before 1.0 are skipped, one at exactly 1.0 still fires.
    time_ = static_cast<double>(normalizedTime) * s->length;
    return true;
}

void Animator::SetTrigger(const std::string& trigger) {
    if (std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end()) triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { std::erase(triggers_, trigger); }

bool Animator::HasState(const std::string& stateName) const {
    return controller_ && controller_->FindState(stateName) != nullptr;
}

bool Animator::IsInState(const std::string& stateName) const { return state_ && state_->name == stateName; }

const std::string& Animator::currentStateName() const { return state_ ? state_->name : kNoState; }

float Animator::currentStateLength() const { return state_ ? state_->length : 0.0f; }

float Animator::normalizedTime() const {
    if (!state_ || state_->length <= 0) return state_ ? 1.0f : 0.0f;
    return static_cast<float>(time_ / state_->length);
}

// fresh_ holds this back for a state that Play placed at its end, until an Update has processed
// it.
bool Animator::clipFinished() const { return state_ && !state_->loop && time_ >= state_->length && !fresh_; }

void Animator::Enter(const AnimatorState* state) {
    state_ = state;
    time_ = 0;
    fresh_ = true;
    // Bumped even when the same state is entered again, which comparing state pointers would miss.
    ++serial_;
}

void Animator::EnterDefault() {
    const AnimatorState* s = controller_ ? controller_->defaultState() : nullptr;
    if (s)
        Enter(s);
    else
        Forget();
}

void Animator::Forget() {
    state_ = nullptr;
    triggers_.clear();
    ++serial_;
}

void Animator::OnEnable() {
    if (!state_) EnterDefault();
}

void Animator::OnDisable() {
    if (!keepStateOnDisable) Forget();
}

// Takes at most one transition per call, the first match in the order they were added, and leaves
// the other triggers raised. The caller must have checked that state_ is set.
void Animator::ApplyTriggers() {
    if (triggers_.empty() || !controller_) return;
    for (const auto& t : controller_->transitions()) {
        if (!t.from.empty() && t.from != state_->name) continue;
        auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        if (it == triggers_.end()) continue;
        const AnimatorState* to = controller_->FindState(t.to);
        if (!to) continue;
        triggers_.erase(it);
        Enter(to);
        return;
    }
}

void Animator::Update() {
    if (!state_) return;
    ApplyTriggers();
    double delta = static_cast<double>(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    for (int chained = 0; state_ && chained < kMaxChainedStates; ++chained) {
        const AnimatorState* s = state_;
        const std::uint64_t serial = serial_;
        const double from = time_;
        const double to = from + delta * s->speed;
        const bool fresh = fresh_;
        // Cleared before the callbacks run, because a listener that enters a state sets it again
        // for that state.
        fresh_ = false;
        bool follow = false;
        double endedAt = 0;
        CrossClip(from, to, s->length, s->loop, fresh, s->eventTimes, [&](const ClipCrossing& c) {
            time_ = c.time;
            if (c.kind == ClipCrossing::Kind::Mark) {
                onClipEvent.Invoke(s->events[c.index].function);
            } else {
                onClipEnd.Invoke(s->name);
                // serial_ is tested first: if a listener replaced the controller, s may no longer
                // exist.
                if (serial_ == serial && !s->loop && !s->next.empty()) {
                    follow = true;
                    endedAt = c.time;
                    return false;
                }
            }
            return serial_ == serial;
        });
        if (serial_ != serial) return;  // a handler chose another state
        if (!follow) {
            time_ = to;
            return;
        }
        const AnimatorState* next = controller_ ? controller_->FindState(s->next) : nullptr;
        if (!next) {
            time_ = to;
            return;
        }
        // Hands the unused time to the next state in animator seconds. At speed 2, a clip ending
        // at 1.0 with to at 1.3 leaves 0.15.
        delta = s->speed > 0 ? (to - endedAt) / s->speed : 0;
        Enter(next);
    }
}

}  // namespace engine::anim
