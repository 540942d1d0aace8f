#pragma once
// Which marks a clip passes when its time moves forward. Skeletal tracks and animator
// states both fire their timed events and loop ends through this one rule:
//  - a mark at clip time e of loop k sits at k * duration + e and is passed when
//    from < k * duration + e <= to (the start itself counts only when includeStart);
//  - a loop end sits at (k + 1) * duration and is reported after the marks at the same
//    moment and before the next loop's marks at 0;
//  - a non-looping clip ends once, at its duration; a clip of length 0 ends on every
//    forward move (looping) or on its first one (not looping).
#include <cstddef>
#include <functional>
#include <span>

namespace engine::anim {

struct ClipCrossing {
    enum class Kind { Mark, End };
    Kind kind;
    std::size_t index;  // Mark: position in the marks given; End: the loop that ended (0-based)
    double time;        // track time at which it is passed
};

// Marks are clip times sorted ascending. visit returns false to stop early (its owner
// changed under it); the function then returns false as well.
bool CrossClip(double from, double to, double duration, bool loop, bool includeStart,
               std::span<const float> marks, const std::function<bool(const ClipCrossing&)>& visit);

}  // namespace engine::anim
