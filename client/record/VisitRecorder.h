#pragma once
// The recording of one visit: a JSON-lines file (docs/recordings.md) that holds every
// game-server message the client saw or sent, in order, with when it happened, and the
// lines other parts of the client note. Written line by line and flushed, so a file cut
// short by a crash still holds everything up to its last whole line.
#include "client/record/RecordingFile.h"  // kRecordingFormat
#include "client/record/SceneWatch.h"
#include "platform/gameclient/Event.h"
#include "platform/typed/Object.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace finshot::client::record {

// What the header line says about the visit.
struct RecordingHeader {
    std::string host;  // the server as the client was told to reach it
    std::uint16_t httpPort = 0;
    std::uint16_t gamePort = 0;
};

class VisitRecorder {
public:
    // The recorder of this process's visit, or null when not recording.
    static VisitRecorder* Current();

    // Creates (or empties) the file and makes the recorder current until it is destroyed.
    // Null, with the reason in `error`, when the file cannot be written or another
    // recording is running.
    static std::unique_ptr<VisitRecorder> Open(const std::string& path, RecordingHeader header, std::string& error);
    ~VisitRecorder();
    VisitRecorder(const VisitRecorder&) = delete;
    VisitRecorder& operator=(const VisitRecorder&) = delete;

    // Appends one line {"t": ms since the recording began, "type": type, ...fields}.
    // fields is a JSON object (nlohmann::json); safe to call from the game's thread.
    void Note(std::string_view type, const nlohmann::json& fields);

    // The game-server traffic, as the session hands it on: every event the client hears
    // (extension responses are "in" lines) and every extension request it sends ("out").
    void Heard(const platform::gameclient::Event& event);
    void Sent(const std::string& cmd, const platform::typed::Object& params, const std::string& room);

    // Once per frame, from the session: notes a "scene" line when another scene is active.
    void Frame();

    const std::string& path() const { return path_; }
    std::uint64_t lines() const;
    // True once a line could not be written (the disk is full, say); logged once.
    bool failed() const;

private:
    VisitRecorder(std::string path, std::FILE* file, RecordingHeader header);
    // `body` is the text of a JSON object's members without its braces (may be empty).
    void Write(std::string_view type, const std::string& body);
    void WriteHeaderLocked();
    void WriteLocked(const std::string& text);

    std::string path_;
    std::FILE* file_;
    RecordingHeader header_;
    std::chrono::steady_clock::time_point began_;
    std::string startedUtc_;
    mutable std::mutex mutex_;
    bool headerWritten_ = false;
    // Lines from before the sign-in wait here, so the header can name the user.
    std::vector<std::string> held_;
    bool failed_ = false;
    std::uint64_t lines_ = 0;
    SceneWatch scenes_;
};

}  // namespace finshot::client::record
