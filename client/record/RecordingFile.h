#pragma once
// Reads a recording (docs/recordings.md). The file is outside input: every line is parsed
// with limits, nothing in it is run, and nothing in it names a file to open. A last line
// cut short (the visit ended in a crash) is dropped; a broken line anywhere else is an error.
#include "client/record/TypedJson.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace finshot::client::record {

// The version of the line format this client writes and reads.
inline constexpr int kRecordingFormat = 1;

struct RecordedLine {
    std::size_t number = 0;  // 1-based line of the file
    std::string type;
    std::int64_t t = 0;                // ms since the recording began
    std::optional<std::uint64_t> step;  // the client's fixed step, when it had one
    std::optional<std::int64_t> roomTick;
    Json fields;  // the whole line
};

struct Recording {
    Json header;
    std::vector<RecordedLine> lines;  // after the header, in file order
    bool cutShort = false;            // the last line was incomplete and left out
};

// Longest line read; a room snapshot is far below it.
inline constexpr std::size_t kMaxRecordedLine = 16u * 1024 * 1024;
// Largest file read (hours of play); a replay holds the whole file in memory.
inline constexpr std::uintmax_t kMaxRecordingBytes = 256u * 1024 * 1024;

// Empty, with the reason in `error` (naming the line), when the text is not a recording.
std::optional<Recording> ParseRecording(std::istream& in, std::string& error);
std::optional<Recording> ReadRecording(const std::string& path, std::string& error);

}  // namespace finshot::client::record
