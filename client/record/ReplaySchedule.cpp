#include "client/record/ReplaySchedule.h"

namespace finshot::client::record {

namespace {

// The members a scene line should have; of another kind they count as absent.
std::string SceneName(const Json& line) {
    const auto at = line.find("name");
    return at != line.end() && at->is_string() ? at->get<std::string>() : std::string();
}
std::optional<std::uint64_t> SceneBegan(const Json& line) {
    const auto at = line.find("began");
    if (at == line.end() || !at->is_number_unsigned() || at->get<std::uint64_t>() > (std::uint64_t{1} << 50))
        return std::nullopt;
    return at->get<std::uint64_t>();
}

}  // namespace

ReplaySchedule::ReplaySchedule(Recording recording, std::set<std::string> shown)
    : recording_(std::move(recording)), shown_(std::move(shown)) {}

std::vector<const RecordedLine*> ReplaySchedule::Due(std::uint64_t step, const std::string& activeScene,
                                                     std::uint64_t began) {
    std::vector<const RecordedLine*> due;
    while (next_ < recording_.lines.size()) {
        const RecordedLine& line = recording_.lines[next_];
        if (line.type == "scene") {
            const std::string name = SceneName(line.fields);
            if (!shown_.count(name)) {
                offset_.reset();  // a scene the replay skips: its lines come at once
                ++next_;
                continue;
            }
            if (activeScene != name) {
                // The lines before made the client load it; it shows in a frame or a few.
                waitingFor_ = name;
                break;
            }
            waitingFor_.reset();
            offset_.reset();
            if (const auto recordedBegan = SceneBegan(line.fields))
                offset_ = static_cast<std::int64_t>(began) - static_cast<std::int64_t>(*recordedBegan);
            else if (line.step)
                offset_ = static_cast<std::int64_t>(step) - static_cast<std::int64_t>(*line.step);
            ++next_;
            continue;
        }
        if (offset_ && line.step && static_cast<std::int64_t>(*line.step) + *offset_ > static_cast<std::int64_t>(step))
            break;
        due.push_back(&line);
        ++next_;
    }
    return due;
}

}  // namespace finshot::client::record
