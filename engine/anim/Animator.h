#pragma once
// Plays the states of an AnimatorController on an object, advanced by the frame time.
// Enabling the animator enters the default state unless a state was already chosen;
// disabling it forgets the state (unless keepStateOnDisable), so it starts over next time.
#include "engine/anim/AnimatorController.h"
#include "engine/core/Event.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::anim {

class Animator : public Component {
public:
    Animator() = default;
    // A copy has the same controller and settings and no state yet.
    Animator(const Animator& o);

    // A new controller enters its default state at once when the animator is enabled.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    float speed = 1;
    bool useUnscaledTime = false;
    bool keepStateOnDisable = false;

    // Enters the state from its start (or at normalizedTime of its length); false, with a log
    // line, for a state the controller lacks.
    bool Play(const std::string& stateName, float normalizedTime = 0);
    // Raised until a transition from the current state takes it.
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);

    bool HasState(const std::string& stateName) const;
    bool IsInState(const std::string& stateName) const;
    const std::string& currentStateName() const;  // empty before any state
    float currentStateLength() const;
    float stateTime() const { return static_cast<float>(time_); }  // grows past the length when looping
    float normalizedTime() const;  // stateTime / length
    // A non-looping clip that reached its end and holds its last frame.
    bool clipFinished() const;

    // A clip's keyed function call, by name.
    Event<const std::string&> onClipEvent;
    // The current state's clip reached its end (each loop when looping), by state name.
    Event<const std::string&> onClipEnd;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Enter(const AnimatorState* state);
    void EnterDefault();
    void Forget();
    void ApplyTriggers();

    AnimatorControllerPtr controller_;
    const AnimatorState* state_ = nullptr;
    double time_ = 0;
    bool fresh_ = false;
    std::uint64_t serial_ = 0;  // bumped on every state change
    std::vector<std::string> triggers_;
};

}  // namespace engine::anim
