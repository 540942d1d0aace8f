#pragma once
// Tracks of skeletal animations and their notifications. Each track plays one entry at a
// time and may queue more behind it; higher tracks play on top of lower ones.
//
// Notifications, fired at once and in time order while Update passes them:
//   start     an entry begins playing (set, or taking over from the queue);
//   complete  an entry reaches the end of its animation: each loop, or once without loop;
//   end       an entry stops playing: replaced, cleared, or taken over by the next one;
//   event     the track time passes one of the animation's custom events (every loop).
// Handlers may change the state; the entry that is no longer current fires nothing more.
#include "engine/anim/SkeletonData.h"
#include "engine/anim/TrackEntry.h"
#include "engine/core/Event.h"

#include <deque>
#include <string>
#include <vector>

namespace engine::anim {

class AnimationState {
public:
    explicit AnimationState(SkeletonDataPtr data = nullptr) : data_(std::move(data)) {}
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Ends every track, then plays from the new data.
    void SetData(SkeletonDataPtr data);
    const SkeletonDataPtr& data() const { return data_; }

    // Plays an animation now, ending the track's current entry and dropping its queue.
    // nullptr (with a log line) for an unknown animation or a negative track.
    TrackEntryPtr SetAnimation(int track, const std::string& animationName, bool loop);
    // Queues an animation behind the track's last entry. delay > 0: it takes over when the
    // previous entry's track time reaches delay; delay <= 0: when the previous entry completes
    // (its current loop, if looping), moved earlier by -delay. On an empty track it plays at
    // once, waiting delay seconds before it starts to advance.
    TrackEntryPtr AddAnimation(int track, const std::string& animationName, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();

    TrackEntryPtr GetCurrent(int track) const;
    // Entries waiting behind the current one, in order.
    std::vector<TrackEntryPtr> GetQueue(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // Advances every track by delta seconds (already scaled by the owner's time scale).
    void Update(float delta);

    Event<TrackEntryPtr> onStart;
    Event<TrackEntryPtr> onComplete;
    Event<TrackEntryPtr> onEnd;
    Event<TrackEntryPtr, const AnimationEventData&> onEvent;

private:
    struct Track {
        TrackEntryPtr current;
        std::deque<TrackEntryPtr> queue;
    };

    TrackEntryPtr MakeEntry(int track, const std::string& animationName, bool loop);
    bool IsCurrent(int track, const TrackEntryPtr& entry) const;
    // Makes entry current on track (ending the one before) and fires its start.
    void Replace(int track, TrackEntryPtr entry);
    void AdvanceTrack(int track, float delta);
    // Moves entry's time forward by amount, firing what it passes; false once the entry
    // stopped being current on the way.
    bool AdvanceEntry(int track, const TrackEntryPtr& entry, float amount);
    void FireStart(const TrackEntryPtr& e);
    void FireEnd(const TrackEntryPtr& e);

    SkeletonDataPtr data_;
    std::vector<Track> tracks_;
};

}  // namespace engine::anim
