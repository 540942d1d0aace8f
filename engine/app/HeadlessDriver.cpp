/*
 * Steps the App with one fixed dt until it quits or the frame limit is reached, sleeping between
 * frames only when paced.
 */
#include "engine/app/HeadlessDriver.h"

#include <chrono>
#include <thread>

namespace engine {

std::uint64_t HeadlessDriver::Run(std::uint64_t maxFrames) {
    const double dt = frameSeconds_ > 0 ? frameSeconds_ : 1.0 / (app_.targetFrameRate > 0 ? app_.targetFrameRate : 60);
    const auto slot = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
    auto next = std::chrono::steady_clock::now();
    std::uint64_t frames = 0;
    while (!app_.quitRequested() && (maxFrames == 0 || frames < maxFrames)) {
        app_.Step(dt);
        ++frames;
        if (paced_) {
            // Deadlines build on the previous deadline, not on now, so a late frame shortens the
            // following sleeps.
            next += slot;
            std::this_thread::sleep_until(next);
        }
    }
    return frames;
}

}  // namespace engine
