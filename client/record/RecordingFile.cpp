/*
 * Reads a recording, one JSON object per line, into a header and a list of lines. ReadRecording
 * checks the size and opens the file, and ParseRecording splits the stream; each line then passes
 * ParseLine for its syntax and ReadMeta for the shared fields before it is accepted. Bad content
 * comes back as an empty result with the reason in error. The one fault forgiven is a damaged last
 * line without a newline, which sets cutShort and keeps the lines before it.
 */
#include "client/record/RecordingFile.h"

#include "platform/typed/Type.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace finshot::client::record {

namespace {

// Far beyond any visit (a million years of steps), and far from overflowing when offset.
constexpr std::uint64_t kMostSteps = std::uint64_t{1} << 50;

// Parses one line as a JSON object, refusing deep nesting before the tree grows.
std::optional<Json> ParseLine(const std::string& text, std::string& why) {
    // The parser calls this as it goes, so throwing stops it at the first level that is too deep.
    // Returning false would only drop that value and parse on.
    Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
        if (depth > platform::typed::kMaxNesting) throw RecordFormatError("nests too deep");
        return true;
    };
    try {
        Json j = Json::parse(text, limit);
        // A lone number or a list is valid JSON but has no fields to look up.
        if (!j.is_object()) {
            why = "not a JSON object";
            return std::nullopt;
        }
        return j;
    } catch (const RecordFormatError& e) {
        why = e.what();
    } catch (const Json::exception& e) {
        why = std::string("not JSON (") + e.what() + ")";
    }
    return std::nullopt;
}

// Runs on the header too, so the first line also needs a "type" and a "t". On failure line may be
// partly filled, and the caller must not use it.
bool ReadMeta(const Json& j, RecordedLine& line, std::string& why) {
    if (!j.contains("type") || !j.at("type").is_string() || j.at("type").get_ref<const std::string&>().empty()) {
        why = "no \"type\"";
        return false;
    }
    line.type = j.at("type").get<std::string>();
    if (!j.contains("t") || !j.at("t").is_number_integer()) {
        why = "no whole-number \"t\"";
        return false;
    }
    line.t = j.at("t").get<std::int64_t>();
    if (j.contains("step")) {
        // The parser marks whole numbers without a minus sign as unsigned, so -1 and 3.0 are both
        // refused. The limit itself, 2 to the power 50, is still accepted.
        if (!j.at("step").is_number_unsigned() || j.at("step").get<std::uint64_t>() > kMostSteps) {
            why = "\"step\" is not a count of steps";
            return false;
        }
        line.step = j.at("step").get<std::uint64_t>();
    }
    if (j.contains("room_tick")) {
        if (!j.at("room_tick").is_number_integer()) {
            why = "\"room_tick\" is not a whole number";
            return false;
        }
        line.roomTick = j.at("room_tick").get<std::int64_t>();
    }
    return true;
}

}  // namespace

std::optional<Recording> ParseRecording(std::istream& in, std::string& error) {
    Recording out;
    std::string text;
    std::size_t number = 0;
    while (true) {
        text.clear();
        bool ended = false;  // the line had its newline
        for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
            if (c == '\n') {
                ended = true;
                break;
            }
            // Tested before the byte is added, so memory stays bounded even if no newline ever
            // comes. A line of exactly kMaxRecordedLine bytes passes. The message uses number + 1
            // because this line is not counted yet.
            if (text.size() >= kMaxRecordedLine) {
                error = "line " + std::to_string(number + 1) + " is longer than " + std::to_string(kMaxRecordedLine) +
                        " bytes";
                return std::nullopt;
            }
            text.push_back(static_cast<char>(c));
        }
        // The normal end, reached after a final newline or after a complete last line without one;
        // such a line is kept if it parses.
        if (!ended && text.empty()) break;
        ++number;
        // Accepts files with CRLF line ends, since the stream is read as raw bytes.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Blank lines are skipped but already counted, so line numbers in messages match a text
        // editor.
        if (text.empty() && ended) continue;
        std::string why;
        auto j = ParseLine(text, why);
        RecordedLine line;
        if (j && !ReadMeta(*j, line, why)) j.reset();
        if (!j) {
            // A broken first line is fatal even when it was cut off, because without a header
            // nothing can be read.
            if (number == 1) {
                error = "not a recording: its first line is " + why;
                return std::nullopt;
            }
            // A crash leaves the last line without its newline; everything before it stands.
            if (!ended && in.peek() == std::char_traits<char>::eof()) {
                out.cutShort = true;
                break;
            }
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        line.number = number;
        if (number == 1) {
            if (line.type != "header" || !j->contains("format") || !j->at("format").is_number_integer()) {
                error = "not a recording: its first line is not a header with a format";
                return std::nullopt;
            }
            // Kept at 64 bits until the range check, so a huge format number is reported as
            // written instead of being narrowed.
            const auto format = j->at("format").get<std::int64_t>();
            if (format < 1 || format > kRecordingFormat) {
                error = "a recording of format " + std::to_string(format) + "; this client reads format " +
                        std::to_string(kRecordingFormat);
                return std::nullopt;
            }
            out.header = std::move(*j);
            continue;
        }
        line.fields = std::move(*j);
        out.lines.push_back(std::move(line));
    }
    if (number == 0) {
        error = "not a recording: the file is empty";
        return std::nullopt;
    }
    if (out.header.is_null()) {
        error = "not a recording: no header line";
        return std::nullopt;
    }
    return out;
}

std::optional<Recording> ReadRecording(const std::string& path, std::string& error) {
    std::error_code ec;
    // Refuses an oversized file before any of it is read. If the size cannot be found, as for a
    // missing file, the open below fails and reports the cause.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxRecordingBytes) {
        error = path + ": " + std::to_string(size / (1024 * 1024)) + " MiB is more than a recording holds (at most " +
                std::to_string(kMaxRecordingBytes / (1024 * 1024)) + " MiB)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    auto recording = ParseRecording(in, error);
    // ParseRecording knows only the stream, so the path is put in front of its message here.
    if (!recording) error = path + ": " + error;
    return recording;
}

}  // namespace finshot::client::record
