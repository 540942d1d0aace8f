#pragma once
// When each line of a recording is due in a replay, by the client's fixed steps, never by
// the wall clock. The replay skips what it cannot show (the sign-in and the lobby need the
// servers): until the recording enters a room scene its lines are due at once; when the
// recording shows a room scene, the replay waits until the replayed client shows it too,
// and from there each line is due as many steps after the scene began as it was recorded:
// handed over after the same tick of the room as in the visit. The same messages after the
// same ticks give the same field.
#include "client/record/RecordingFile.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace finshot::client::record {

class ReplaySchedule {
public:
    // `shown`: the scenes the replay plays in time (the rooms); every other scene's lines
    // are due at once.
    ReplaySchedule(Recording recording, std::set<std::string> shown);

    // The lines due at this fixed step with this scene active (begun at step `began`), in
    // file order. Call it where the client handles its game-server events (each frame's
    // Update) and before every fixed tick, so no line waits past its step at any speed.
    std::vector<const RecordedLine*> Due(std::uint64_t step, const std::string& activeScene, std::uint64_t began);

    bool finished() const { return next_ >= recording_.lines.size(); }
    // The shown scene the replay waits for the client to show.
    const std::optional<std::string>& waitingFor() const { return waitingFor_; }
    const Recording& recording() const { return recording_; }
    std::size_t delivered() const { return next_; }

private:
    Recording recording_;
    std::set<std::string> shown_;
    std::size_t next_ = 0;
    std::optional<std::string> waitingFor_;
    // Replay step minus recorded step, while in a shown scene.
    std::optional<std::int64_t> offset_;
};

}  // namespace finshot::client::record
