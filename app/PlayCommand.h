#pragma once
// `finshot play`: the client on our engine.
#include <string>

namespace finshot::app {

struct PlayOptions {
    std::string host;  // empty: the embedded server on loopback
    bool headless = false;
    int frames = 0;  // 0: until closed
    std::string screenshot;
};

int Play(const PlayOptions& options);

}  // namespace finshot::app
