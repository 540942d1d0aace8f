/*
 * Owns the coroutine frames of started routines and resumes them when their wait is met. Start
 * runs a routine to its first wait; after that, each phase entry point passes RunPhase a test that
 * picks the entries to resume. Resume and Settle surround each run, recording when the routine
 * suspended or destroying its frame once it has ended. Stopped entries stay in the list until
 * Compact removes them at the end of a phase.
 */
#include "engine/routine/RoutineScheduler.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
// Time comparisons tolerate the rounding of summed frame times (60 x 1/60 s is one second).
constexpr double kTimeEpsilon = 1e-7;
}

// Rethrows to learn the exception's type, then swallows it. The coroutine goes on to its final
// suspend, so Settle sees it as done and releases it like one that finished normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        finshot::log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        finshot::log::Error("routine ended by an unknown exception");
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::uint64_t frame, std::uint64_t tick,
                                      double time) {
    // Release moves ownership of the coroutine frame to the scheduler, which must destroy it from
    // here on.
    auto handle = routine.Release();
    if (!handle) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = handle;
    entry->owner = owner;
    // The entry lives on the heap, so this reference survives entries_ growing when the routine
    // starts others during its first run.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    ++live_;
    Resume(e, frame, tick, time);
    return RoutineHandle{e.id};
}

void RoutineScheduler::Resume(Entry& e, std::uint64_t frame, std::uint64_t tick, double time) {
    e.running = true;
    // Clears the previous wait before running; the next co_await on a wait writes a new one into
    // the promise.
    e.handle.promise().wait = {};
    e.handle.resume();
    e.running = false;
    Settle(e, frame, tick, time);
}

// After a resume: record when it suspended, or release it when it ended or was stopped.
void RoutineScheduler::Settle(Entry& e, std::uint64_t frame, std::uint64_t tick, double time) {
    if (e.stopped || e.handle.done()) {
        e.handle.destroy();
        e.handle = {};
        // StopEntry has already lowered the count for a routine stopped during its own run, so
        // only a natural end lowers it here.
        if (!e.stopped) --live_;
        e.stopped = true;
        dirty_ = true;
        return;
    }
    e.frame = frame;
    e.tick = tick;
    const WaitState& w = e.handle.promise().wait;
    // A wait of 0.5 seconds begun at time 2.0 is due at 2.5.
    if (w.kind == WaitKind::Seconds) e.resumeAt = time + w.seconds;
}

void RoutineScheduler::StopEntry(Entry& e) {
    e.stopped = true;
    --live_;
    dirty_ = true;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a routine that stops
    // itself is only marked here and Settle destroys it after it returns.
    if (!e.running) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : entries_)
        if (e->id == handle.id && !e->stopped) return StopEntry(*e);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner && !e->stopped) StopEntry(*e);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (auto& e : entries_)
        if (e->id == handle.id) return !e->stopped;
    return false;
}

template <class Ready>
void RoutineScheduler::RunPhase(Ready&& ready, std::uint64_t frame, std::uint64_t tick, double time) {
    // Routines started during the phase wait for its next turn.
    const std::size_t count = entries_.size();
    // Indexing stays valid when a resumed routine starts another and the vector reallocates.
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        // A stopped entry may have an empty handle, so it must be skipped before the test reads
        // its promise.
        if (e.stopped || e.running) continue;
        if (ready(e)) Resume(e, frame, tick, time);
    }
    Compact();
}

void RoutineScheduler::ResumeFixedTick(std::uint64_t tick, std::uint64_t frame, double time) {
    // A wait begun at tick 7 is not met until tick 8.
    RunPhase([&](Entry& e) { return e.handle.promise().wait.kind == WaitKind::FixedTick && tick > e.tick; }, frame,
             tick, time);
}

void RoutineScheduler::ResumeFrame(std::uint64_t frame, std::uint64_t tick, double time) {
    RunPhase(
        [&](Entry& e) {
            // Nothing resumes in the frame in which it suspended, so even a wait of zero seconds
            // lasts until the next frame.
            if (frame <= e.frame) return false;
            const WaitState& w = e.handle.promise().wait;
            switch (w.kind) {
            case WaitKind::NextFrame: return true;
            case WaitKind::Seconds: return time + kTimeEpsilon >= e.resumeAt;
            // An empty condition counts as met, since calling an empty std::function would throw.
            case WaitKind::Until: return !w.condition || w.condition();
            // An id of 0 or one no longer in the list is not running, so waiting for a routine
            // that has already ended finishes on the next check.
            case WaitKind::Routine: return !IsRunning(RoutineHandle{w.routine});
            default: return false;
            }
        },
        frame, tick, time);
}

void RoutineScheduler::ResumeEndOfFrame(std::uint64_t frame, std::uint64_t tick, double time) {
    // No frame check is needed: RunPhase visits each entry once, so a routine that waits for the
    // end of frame again resumes at the next call.
    RunPhase([&](Entry& e) { return e.handle.promise().wait.kind == WaitKind::EndOfFrame; }, frame, tick, time);
}

void RoutineScheduler::Compact() {
    if (!dirty_) return;
    // An entry still running is kept because Resume holds a reference to it; Settle sets dirty_
    // again when it ends.
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; });
    dirty_ = false;
}

}  // namespace engine
