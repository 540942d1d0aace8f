#pragma once
// Keeps the started routines and resumes each in the phase its wait belongs to.
#include "engine/routine/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine up to its first wait; an ended routine gets no handle slot.
    RoutineHandle Start(Component* owner, Routine routine, std::uint64_t frame, std::uint64_t tick, double time);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const { return live_; }

    // Phase entry points, called by the frame loop.
    void ResumeFixedTick(std::uint64_t tick, std::uint64_t frame, double time);
    void ResumeFrame(std::uint64_t frame, std::uint64_t tick, double time);
    void ResumeEndOfFrame(std::uint64_t frame, std::uint64_t tick, double time);

private:
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        const Component* owner = nullptr;
        std::uint64_t frame = 0;  // frame in which it last suspended
        std::uint64_t tick = 0;   // fixed tick count when it last suspended
        double resumeAt = 0;      // Seconds waits
        bool running = false;
        bool stopped = false;
    };

    void Resume(Entry& e, std::uint64_t frame, std::uint64_t tick, double time);
    void Settle(Entry& e, std::uint64_t frame, std::uint64_t tick, double time);
    void Compact();
    // A routine that is running is destroyed once it next suspends, not under its own feet.
    void StopEntry(Entry& e);
    template <class Ready>
    void RunPhase(Ready&& ready, std::uint64_t frame, std::uint64_t tick, double time);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::size_t live_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
