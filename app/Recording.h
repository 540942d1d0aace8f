#pragma once
// `--record FILE` of `finshot play` and `finshot bot`: the visit's recording, open while
// the client runs.
#include "client/record/VisitRecorder.h"

#include <memory>
#include <string>

namespace finshot::app {

// Opens the recording; on failure tells the user why under `command` and returns null.
std::unique_ptr<client::record::VisitRecorder> StartRecording(const std::string& path,
                                                              const client::record::RecordingHeader& header,
                                                              const std::string& command);

}  // namespace finshot::app
