/*
 * Opens the recorder for Play and Bot and prints the reason if that fails; the null it then passes
 * on is their only sign of failure, so both test it.
 */
#include "app/Recording.h"

#include <iostream>

namespace finshot::app {

std::unique_ptr<client::record::VisitRecorder> StartRecording(const std::string& path,
                                                              const client::record::RecordingHeader& header,
                                                              const std::string& command) {
    std::string error;
    auto recorder = client::record::VisitRecorder::Open(path, header, error);
    if (!recorder) std::cerr << command << ": --record: " << error << "\n";
    return recorder;
}

}  // namespace finshot::app
