/*
 * Stores the states and transitions that animators look up by name; the states live in a deque, so
 * adding more leaves pointers to earlier ones valid.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine::anim {

AnimatorState& AnimatorState::AddEvent(float time, std::string function) {
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    // Both lists must take the entry at the same index, since CrossClip reports a position in
    // eventTimes that Animator uses to index events.
    auto index = at - events.begin();
    eventTimes.insert(eventTimes.begin() + index, time);
    events.insert(at, ClipEvent{time, std::move(function)});
    return *this;
}

AnimatorState& AnimatorController::AddState(std::string stateName, float length, bool loop) {
    AnimatorState fresh;
    fresh.name = std::move(stateName);
    fresh.length = std::max(length, 0.0f);
    fresh.loop = loop;
    // Replacing in place keeps the state's address and its rank, but drops its events, speed and
    // next.
    for (auto& s : states_)
        if (s.name == fresh.name) return s = std::move(fresh);
    return states_.emplace_back(std::move(fresh));
}

const AnimatorState* AnimatorController::FindState(std::string_view stateName) const {
    for (auto& s : states_)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::defaultState() const {
    if (!default_.empty())
        if (auto* s = FindState(default_)) return s;
    return states_.empty() ? nullptr : &states_.front();
}

void AnimatorController::AddTransition(std::string from, std::string trigger, std::string to) {
    transitions_.push_back({std::move(from), std::move(trigger), std::move(to)});
}

}  // namespace engine::anim
