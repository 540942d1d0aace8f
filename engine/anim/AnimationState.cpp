/*
 * Plays one entry per track, hands over to queued ones when their time comes and fires the
 * notifications on the way. SetAnimation and AddAnimation get their entries from MakeEntry; Update
 * drives AdvanceTrack, which finds the handover points, and AdvanceEntry, which moves one entry
 * between them. The current entry is changed by Replace alone, which fires the old one's end
 * before the new one's start. Handlers may change tracks in the middle of this, so the stepping
 * code checks IsCurrent again and fetches its Track anew after they have run.
 */
#include "engine/anim/AnimationState.h"

#include "engine/anim/ClipTimeline.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

float TrackEntry::animationTime() const {
    const float d = duration();
    // Keeps fmod from dividing by zero. At track time 5 a 2 s animation gives 1 when looping and 2
    // when not.
    if (d <= 0) return 0;
    if (!loop) return std::min(trackTime_, d);
    return std::fmod(trackTime_, d);
}

void AnimationState::SetData(SkeletonDataPtr data) {
    // Cleared first, so end handlers still see the old skeleton in data().
    ClearTracks();
    data_ = std::move(data);
}

TrackEntryPtr AnimationState::MakeEntry(int track, const std::string& animationName, bool loop) {
    if (track < 0) {
        finshot::log::Warn("animation track {} is out of range", track);
        return nullptr;
    }
    const AnimationData* animation = data_ ? data_->FindAnimation(animationName) : nullptr;
    if (!animation) {
        finshot::log::Warn("skeleton '{}' has no animation '{}'", data_ ? data_->name() : std::string("(none)"),
                           animationName);
        return nullptr;
    }
    // Done after the checks, so a refused request adds no tracks. Growing may move the vector,
    // which invalidates Track references taken earlier.
    if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track) + 1);
    return std::make_shared<TrackEntry>(data_, animation, track, loop);
}

bool AnimationState::IsCurrent(int track, const TrackEntryPtr& entry) const {
    return static_cast<std::size_t>(track) < tracks_.size() && tracks_[track].current == entry;
}

void AnimationState::FireStart(const TrackEntryPtr& e) {
    // Set before the handlers run: if one of them replaces the entry, FireEnd must see it as
    // started to fire its end.
    e->started_ = true;
    e->onStart.Invoke(e);
    onStart.Invoke(e);
}

void AnimationState::FireEnd(const TrackEntryPtr& e) {
    if (e->ended_ || !e->started_) return;
    e->ended_ = true;
    e->onEnd.Invoke(e);
    onEnd.Invoke(e);
}

void AnimationState::Replace(int track, TrackEntryPtr entry) {
    // The new entry is in place before the old one's end fires. If that handler plays something
    // else, this entry is no longer current and gets neither start nor end.
    TrackEntryPtr old = std::exchange(tracks_[track].current, entry);
    if (old) FireEnd(old);
    if (entry && IsCurrent(track, entry)) FireStart(entry);
}

TrackEntryPtr AnimationState::SetAnimation(int track, const std::string& animationName, bool loop) {
    TrackEntryPtr entry = MakeEntry(track, animationName, loop);
    if (!entry) return nullptr;
    // Emptied before Replace, so whatever its handlers queue survives.
    tracks_[track].queue.clear();
    Replace(track, entry);
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int track, const std::string& animationName, bool loop, float delay) {
    TrackEntryPtr entry = MakeEntry(track, animationName, loop);
    if (!entry) return nullptr;
    Track& t = tracks_[track];
    const TrackEntryPtr& last = !t.queue.empty() ? t.queue.back() : t.current;
    if (!last) {
        entry->delay = std::max(delay, 0.0f);
        Replace(track, entry);
        return entry;
    }
    if (delay <= 0) {
        const float d = last->duration();
        float complete = last->trackTime_;
        if (d > 0) {
            // A looping 2 s entry at track time 5 completes at 2 * (1 + 2) = 6, so a delay of -0.5
            // becomes 5.5. Without loop, an entry already past its end gives its present time, and
            // the next one takes over at the coming update.
            complete = last->loop ? d * (1 + std::floor(last->trackTime_ / d)) : std::max(d, last->trackTime_);
        }
        delay = std::max(complete + delay, 0.0f);
    }
    entry->delay = delay;
    t.queue.push_back(entry);
    return entry;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
    // With the queue empty and current already null when end fires, an animation added by that
    // handler plays at once.
    tracks_[track].queue.clear();
    Replace(track, nullptr);
}

void AnimationState::ClearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

TrackEntryPtr AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[track].current;
}

std::vector<TrackEntryPtr> AnimationState::GetQueue(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return {};
    return {tracks_[track].queue.begin(), tracks_[track].queue.end()};
}

void AnimationState::Update(float delta) {
    if (!(delta >= 0)) return;  // also drops NaN
    // Handlers may add tracks; those start advancing next update.
    const std::size_t count = tracks_.size();
    for (std::size_t i = 0; i < count && i < tracks_.size(); ++i) AdvanceTrack(static_cast<int>(i), delta);
}

void AnimationState::AdvanceTrack(int track, float delta) {
    TrackEntryPtr entry = tracks_[track].current;
    if (!entry) return;
    // For a current entry, delay is a wait in seconds; for a queued one it is a track time of the
    // entry before. A wait of 0.3 met by a delta of 0.5 leaves 0.2 to play.
    if (entry->delay > 0) {
        entry->delay -= delta;
        if (entry->delay > 0) return;
        delta = -entry->delay;
        entry->delay = 0;
    }
    float remaining = delta * entry->timeScale;  // in the entry's own time
    for (;;) {
        Track& t = tracks_[track];
        TrackEntryPtr next = t.queue.empty() ? nullptr : t.queue.front();
        if (!next || entry->trackTime_ + remaining < next->delay) {
            AdvanceEntry(track, entry, remaining);
            return;
        }
        // Zero when the handover time has already passed. At time scale 2 with 1.0 remaining,
        // going from 1.4 to a handover at 2.0 uses 0.6; the other 0.4 is 0.2 s for the next entry.
        const float reach = std::max(next->delay - entry->trackTime_, 0.0f);
        if (!AdvanceEntry(track, entry, reach)) return;
        // What is left of this update, in seconds, carries into the next entry.
        const float left = entry->timeScale > 0 ? (remaining - reach) / entry->timeScale : 0.0f;
        // Fetched again because a handler may have added tracks and moved the vector, leaving t
        // dangling.
        Track& after = tracks_[track];
        if (after.queue.empty() || after.queue.front() != next) {
            remaining -= reach;  // a handler changed the queue: look again
            continue;
        }
        after.queue.pop_front();
        // Left as it was, the handover time would be taken for a wait in seconds once next is
        // current.
        next->delay = 0;
        Replace(track, next);
        if (!IsCurrent(track, next)) return;
        entry = next;
        remaining = left * entry->timeScale;
    }
}

bool AnimationState::AdvanceEntry(int track, const TrackEntryPtr& entry, float amount) {
    const double from = entry->trackTime_;
    const double to = from + amount;
    const bool fresh = !entry->advanced_;
    entry->advanced_ = true;
    const AnimationData& animation = *entry->animation_;
    bool still = CrossClip(from, to, animation.duration, entry->loop, fresh, animation.eventTimes,
                           [&](const ClipCrossing& c) {
                               // Set to the moment of the crossing, so handlers read the time of
                               // the event or loop end, not the end of the step.
                               entry->trackTime_ = static_cast<float>(c.time);
                               if (c.kind == ClipCrossing::Kind::Mark) {
                                   const AnimationEventData& ev = animation.events[c.index];
                                   entry->onEvent.Invoke(entry, ev);
                                   // The entry's own handler may have replaced it, in which case
                                   // the state-wide handlers are not told.
                                   if (!IsCurrent(track, entry)) return false;
                                   onEvent.Invoke(entry, ev);
                               } else {
                                   ++entry->completedLoops_;
                                   entry->onComplete.Invoke(entry);
                                   if (!IsCurrent(track, entry)) return false;
                                   onComplete.Invoke(entry);
                               }
                               return IsCurrent(track, entry);
                           });
    if (!still) return false;
    entry->trackTime_ = static_cast<float>(to);
    return true;
}

}  // namespace engine::anim
