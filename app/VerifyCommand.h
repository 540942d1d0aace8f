#pragma once
// `finshot verify FILE`: checks every strike of a recorded visit against its period's
// revealed seed, asking the server for the seeds the file does not hold.
#include <cstdint>
#include <string>

namespace finshot::app {

struct VerifyOptions {
    std::string file;
    std::string host;            // empty: the recording's own server
    std::uint16_t httpPort = 0;  // 0: the recording's own (8082 when it names none)
};

// 0 verified, 1 a mismatch, a seed not matching its commitment, a strike left unchecked or
// an unreadable file.
int Verify(const VerifyOptions& options);

}  // namespace finshot::app
