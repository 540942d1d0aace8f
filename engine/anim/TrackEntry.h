#pragma once
// One animation playing (or queued) on one track of an AnimationState.
#include "engine/anim/SkeletonData.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>

namespace engine::anim {

class TrackEntry;
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class TrackEntry {
public:
    TrackEntry(SkeletonDataPtr data, const AnimationData* animation, int trackIndex, bool loop)
        : loop(loop), data_(std::move(data)), animation_(animation), trackIndex_(trackIndex) {}

    bool loop;
    float timeScale = 1;  // on top of the component's time scale
    // Before the entry plays: seconds to wait (first entry of a track), or the previous
    // entry's track time at which this one takes over (queued entry).
    float delay = 0;

    const std::string& animationName() const { return animation_->name; }
    const AnimationData& animation() const { return *animation_; }
    int trackIndex() const { return trackIndex_; }
    float duration() const { return animation_->duration; }
    // Seconds this entry has played, scaled by its time scales; grows past the duration.
    float trackTime() const { return trackTime_; }
    // The pose time inside the animation: wraps when looping, holds the last frame when not.
    float animationTime() const;
    // Moves the entry to a track time without firing what lies between.
    void SetTrackTime(float t) { trackTime_ = t < 0 ? 0 : t; }
    // Completed loops (a non-looping entry completes once).
    int completedLoops() const { return completedLoops_; }
    bool IsComplete() const { return completedLoops_ > 0; }
    bool started() const { return started_; }
    bool ended() const { return ended_; }

    // This entry's own notifications; they fire before the state's.
    Event<TrackEntryPtr> onStart;
    Event<TrackEntryPtr> onComplete;
    Event<TrackEntryPtr> onEnd;
    Event<TrackEntryPtr, const AnimationEventData&> onEvent;

private:
    friend class AnimationState;
    SkeletonDataPtr data_;  // keeps animation_ alive
    const AnimationData* animation_;
    int trackIndex_;
    float trackTime_ = 0;
    int completedLoops_ = 0;
    bool advanced_ = false;
    bool started_ = false;
    bool ended_ = false;
};

}  // namespace engine::anim
