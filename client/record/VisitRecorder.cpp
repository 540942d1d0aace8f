/*
 * Writes a visit to a file as one JSON object per line, the header first. Heard, Sent, Frame and
 * Note each shape their members and pass them to Write, which stamps the time, step and room tick.
 * Write holds early lines in memory until the user is known, then WriteHeaderLocked puts out the
 * header and the held lines in order. The mutex covers the held lines, the file and the counters,
 * and the methods ending in Locked expect the caller to hold it.
 */
#include "client/record/VisitRecorder.h"

#include "client/core/Config.h"
#include "client/core/UserManager.h"
#include "client/record/GameEventJson.h"
#include "client/record/RecordingFile.h"
#include "client/record/Secrets.h"
#include "client/record/RoomClock.h"
#include "client/record/TypedJson.h"
#include "engine/app/App.h"
#include "platform/log/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace finshot::client::record {

namespace {

// The one running recorder; Open claims the slot and the destructor frees it.
std::atomic<VisitRecorder*> current{nullptr};

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Lines are written by hand around the members so "t" and "type" always come first.
template <class J> std::string Members(const J& fields) {
    // Invalid UTF-8 is replaced, where the default would throw and lose the line.
    const std::string text = fields.dump(-1, ' ', false, J::error_handler_t::replace);
    // Strips the outer braces. An empty object dumps as "{}", two characters, and gives an empty
    // string, so Write adds no stray comma.
    return text.size() > 2 ? text.substr(1, text.size() - 2) : std::string();
}

}  // namespace

VisitRecorder* VisitRecorder::Current() { return current.load(std::memory_order_acquire); }

std::unique_ptr<VisitRecorder> VisitRecorder::Open(const std::string& path, RecordingHeader header, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<VisitRecorder> recorder(new VisitRecorder(path, file, std::move(header)));
    VisitRecorder* none = nullptr;
    // A failed exchange stores the running recorder in `none`, which is where the path in the
    // message comes from. The new recorder is then destroyed on return.
    if (!current.compare_exchange_strong(none, recorder.get())) {
        error = "a recording is already running (" + none->path() + ")";
        return nullptr;
    }
    return recorder;
}

VisitRecorder::VisitRecorder(std::string path, std::FILE* file, RecordingHeader header)
    : path_(std::move(path)), file_(file), header_(std::move(header)), began_(std::chrono::steady_clock::now()),
      startedUtc_(UtcNow()) {}

VisitRecorder::~VisitRecorder() {
    VisitRecorder* self = this;
    // Clears the slot only if it holds this recorder: one that Open turned down must not
    // unregister the one that is running.
    current.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard lock(mutex_);
        WriteHeaderLocked();  // even a visit that heard nothing is a recording
    }
    std::fclose(file_);
}

void VisitRecorder::WriteHeaderLocked() {
    if (headerWritten_) return;
    // Set before anything is written, so the header goes out once even if writing it fails.
    headerWritten_ = true;
    Json h = Json::object();
    h["t"] = 0;
    h["type"] = "header";
    h["format"] = kRecordingFormat;
    h["client"] = Config::CodeVersion();
    h["host"] = header_.host;
    h["http_port"] = header_.httpPort;
    h["game_port"] = header_.gamePort;
    h["user"] = UserManager::UserName.value_or("");
    h["display_name"] = UserManager::DisplayName.value_or("");
    h["started"] = startedUtc_;
    WriteLocked(h.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
    // Held lines follow the header and come before the line that caused it, which keeps the file
    // in the order the lines were queued.
    for (const auto& line : held_) WriteLocked(line);
    held_.clear();
}

void VisitRecorder::WriteLocked(const std::string& text) {
    // Flushed line by line, so a crash of the client costs at most the line being written.
    const bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    // Only the first failure is logged; later lines are still tried, and `failed_` stays set.
    if (!ok && !failed_) log::Error("the recording {} could not be written: {}", path_, std::strerror(errno));
    failed_ = failed_ || !ok;
    // Counts the header and failed writes too, but held lines only once they are put out.
    ++lines_;
}

void VisitRecorder::Write(std::string_view type, const std::string& body) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began_).count();
    const auto step = RoomClock::Step();
    // Uses the step read just above instead of RoomClock::Now, so the step and tick on a line
    // belong together.
    const auto tick = step ? RoomClock::At(*step) : std::nullopt;
    std::lock_guard lock(mutex_);
    std::string text = "{\"t\":" + std::to_string(ms) + ",\"type\":" + Json(std::string(type)).dump();
    if (step) {
        text += ",\"step\":" + std::to_string(*step);
        if (tick) text += ",\"room_tick\":" + std::to_string(*tick);
    }
    if (!body.empty()) text += "," + body;
    text += "}\n";
    // The header names the user, known once the sign-in is done; a visit that never gets
    // that far writes it with the first lines anyway.
    constexpr std::size_t kMostHeld = 256;
    // Holding ends when the user name is set or 256 lines are waiting; in the second case the next
    // line forces the header out with an empty user.
    if (!headerWritten_ && !UserManager::UserName && held_.size() < kMostHeld) {
        held_.push_back(std::move(text));
        return;
    }
    WriteHeaderLocked();
    WriteLocked(text);
}

void VisitRecorder::Note(std::string_view type, const nlohmann::json& fields) {
    if (type.empty()) {
        log::Warn("recording: a line without a type is left out");
        return;
    }
    // A bare value is wrapped to have a member name: 5 becomes {"value": 5}.
    nlohmann::json members = fields.is_object() ? fields : nlohmann::json{{"value", fields}};
    // The recorder's own members keep their meaning.
    for (const char* key : {"t", "type", "step", "room_tick"})
        if (members.erase(key) > 0) log::Debug("recording: the '{}' line's own \"{}\" is left out", type, key);
    Write(type, Members(members));
}

void VisitRecorder::Heard(const platform::gameclient::Event& event) {
    using platform::gameclient::EventType;
    // Secrets stay out of the file, which a player may attach to a bug report.
    EventLine line;
    // The event is copied only when there is something to mask.
    if (event.type == EventType::ExtensionResponse && HasSecrets(event.params)) {
        platform::gameclient::Event shown = event;
        shown.params = WithoutSecrets(event.params);
        line = EventToLine(shown);
    } else {
        line = EventToLine(event);
    }
    Write(line.type, Members(line.fields));
}

void VisitRecorder::Sent(const std::string& cmd, const platform::typed::Object& params, const std::string& room) {
    Json f = Json::object();
    f["cmd"] = cmd;
    if (!room.empty()) f["room"] = room;
    // Masked before the conversion, so the tags describe the masked object: a hidden value is a
    // plain string there and leaves no tag.
    auto typed = ToTypedJson(HasSecrets(params) ? WithoutSecrets(params) : params);
    f["params"] = std::move(typed.params);
    if (!typed.types.is_null()) f["types"] = std::move(typed.types);
    Write("out", Members(f));
}

void VisitRecorder::Frame() {
    engine::App* app = engine::App::CurrentOrNull();
    if (!app) return;
    // Passing true makes this the look that stores the step for the next scene, so Frame belongs
    // in each frame's Update.
    if (const auto change = scenes_.Look(*app, true)) Note("scene", {{"name", change->name}, {"began", change->began}});
}

std::uint64_t VisitRecorder::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool VisitRecorder::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

}  // namespace finshot::client::record
