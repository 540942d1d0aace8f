#pragma once
// The states an Animator can be in: each plays one clip of a given length, optionally
// looping, with function-call events keyed into it. Triggers move between states; a state
// may name the state that follows when its clip ends.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

struct AnimatorState {
    struct ClipEvent {
        float time;
        std::string function;  // the name handed to the animator's onClipEvent
    };

    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    float speed = 1;
    std::string next;  // entered when a non-looping clip ends; empty: hold the last frame
    std::vector<ClipEvent> events;  // sorted by time
    std::vector<float> eventTimes;  // the same times, for CrossClip

    AnimatorState& AddEvent(float time, std::string function);
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string trigger;
    std::string to;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Adds or replaces a state; the returned record (which stays put) takes its events.
    AnimatorState& AddState(std::string stateName, float length, bool loop = false);
    const AnimatorState* FindState(std::string_view stateName) const;
    const std::deque<AnimatorState>& states() const { return states_; }
    // The state entered when the animator starts: the one set here, else the first added.
    void SetDefaultState(std::string stateName) { default_ = std::move(stateName); }
    const AnimatorState* defaultState() const;

    void AddTransition(std::string from, std::string trigger, std::string to);
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }

private:
    std::string name_;
    std::deque<AnimatorState> states_;
    std::string default_;
    std::vector<AnimatorTransition> transitions_;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine::anim
