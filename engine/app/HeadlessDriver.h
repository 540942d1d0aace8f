#pragma once
// Drives an App without a window: fixed frame length, optionally paced to the wall clock.
#include "engine/app/App.h"

#include <cstdint>

namespace engine {

class HeadlessDriver {
public:
    explicit HeadlessDriver(App& app) : app_(app) {}

    // Seconds per frame; from the app's target frame rate unless set.
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    // When paced, each frame waits for its slot of wall-clock time (for live network peers).
    void SetPaced(bool paced) { paced_ = paced; }

    // Runs until the app quits or maxFrames have run (0: no limit). Returns frames run.
    std::uint64_t Run(std::uint64_t maxFrames);

private:
    App& app_;
    double frameSeconds_ = 0;
    bool paced_ = false;
};

}  // namespace engine
