#pragma once
// `finshot verify`'s reading of a recording: its header, and its "commit", "reveal" and
// "strike" lines into a FairnessRecord, each kept with its line number; then the summary
// a player reads. Fetching the seeds the file lacks is the caller's (it knows the server).
#include "client/fair/FairnessRecord.h"

#include <istream>
#include <string>
#include <vector>

namespace finshot::client::fair {

struct RecordingCheck {
    std::string host;           // from the header
    std::uint16_t httpPort = 0;
    std::string user;
    FairnessRecord record;
    std::vector<std::string> faults;  // lines that cannot be read as what their type says
    std::size_t lines = 0;
    std::size_t fetched = 0;          // seeds the server gave
};

RecordingCheck ReadRecording(std::istream& in);
// The lines to print, and whether everything checked out: every strike checked and
// matching, every seed its commitment's, every line readable.
std::vector<std::string> Summary(const RecordingCheck& check, bool& passed);

}  // namespace finshot::client::fair
