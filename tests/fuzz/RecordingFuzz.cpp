// A recording from outside: read as a file, every line turned into the event a replay would
// hand the client, the typed objects printed back to recording JSON and read again to the
// same object, and the lines scheduled. Nothing may crash, and what reads must round-trip.
#include "FuzzTarget.h"

#include "client/record/GameEventJson.h"
#include "client/record/RecordingFile.h"
#include "client/record/ReplaySchedule.h"

#include <sstream>

using namespace finshot::client::record;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    finshot::fuzz::QuietLog();
    std::istringstream in{std::string(finshot::fuzz::Text(data, size))};
    std::string error;
    auto recording = ParseRecording(in, error);
    if (!recording) return 0;
    for (const auto& line : recording->lines) {
        try {
            const auto event = EventFromLine(line.type, line.fields);
            if (!event || line.type != "in") continue;
            const TypedJson again = ToTypedJson(event->params);
            finshot::fuzz::Check(FromTypedJson(Json::parse(again.params.dump()), Json::parse(again.types.dump())) ==
                                     event->params,
                                 "typed params do not come back through recording JSON");
        } catch (const RecordFormatError&) {
        }
    }
    ReplaySchedule schedule(std::move(*recording), {"PlayCoin"});
    for (std::uint64_t step = 0; step < 64 && !schedule.finished(); ++step)
        schedule.Due(step * 1000, step % 2 ? "PlayCoin" : "", step * 500);
    return 0;
}
