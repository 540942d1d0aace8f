/*
 * Walks a forward move of clip time and calls visit for the marks and clip ends it passes, with
 * separate paths for zero-length, one-shot and looping clips.
 */
#include "engine/anim/ClipTimeline.h"

#include <cmath>

namespace engine::anim {

bool CrossClip(double from, double to, double duration, bool loop, bool includeStart,
               std::span<const float> marks, const std::function<bool(const ClipCrossing&)>& visit) {
    if (to < from) return true;
    // Because the start is left out and the end counted, two moves that meet at a time report it
    // once.
    auto passed = [&](double t) { return (t > from || (includeStart && t == from)) && t <= to; };

    if (duration <= 0) {
        if (includeStart)
            for (std::size_t i = 0; i < marks.size(); ++i)
                if (marks[i] <= 0 && !visit({ClipCrossing::Kind::Mark, i, from})) return false;
        if (loop ? (to > from || includeStart) : includeStart)
            return visit({ClipCrossing::Kind::End, 0, from});
        return true;
    }

    if (!loop) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            double t = marks[i];
            if (t <= duration && passed(t) && !visit({ClipCrossing::Kind::Mark, i, t})) return false;
        }
        if (passed(duration)) return visit({ClipCrossing::Kind::End, 0, duration});
        return true;
    }

    // Moving from 2.5 to 5 with duration 2 covers loops 1 and 2. Loop 1 ends at 4, then a mark at
    // 0 in loop 2 fires, also at 4.
    const auto first = static_cast<long long>(std::floor(from / duration));
    const auto last = static_cast<long long>(std::floor(to / duration));
    for (long long k = first; k <= last; ++k) {
        const double base = static_cast<double>(k) * duration;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (marks[i] > duration) continue;
            double t = base + marks[i];
            if (passed(t) && !visit({ClipCrossing::Kind::Mark, i, t})) return false;
        }
        double end = base + duration;
        if (passed(end) && !visit({ClipCrossing::Kind::End, static_cast<std::size_t>(k), end})) return false;
    }
    return true;
}

}  // namespace engine::anim
