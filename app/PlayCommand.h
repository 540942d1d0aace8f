#pragma once
// `finshot play`: the client on our engine.
#include <cstdint>
#include <string>

namespace finshot::app {

struct PlayOptions {
    std::string host;  // empty: the embedded server on loopback
    std::uint16_t httpPort = 0;  // with host: instead of the directory's 8082
    std::uint16_t gamePort = 0;  // with host: instead of 9933
    bool headless = false;
    int frames = 0;  // 0: until closed (or, with a script, until the script ends)
    std::string screenshot;
    // A bot script (a built-in name or a file) that plays instead of the player; the game
    // ends with the script. Its event lines go to stdout.
    std::string script;
    double seconds = 10;  // ${seconds} of the script
    // With a script: judge the screen after every step; any finding fails the run.
    bool checkLayout = false;
    // With --check-layout: a PNG of each checked stop in this folder.
    std::string pictures;
    // Records the visit to this file (docs/recordings.md).
    std::string record;
    std::string command = "finshot";  // as the player typed it, for hints
};

int Play(const PlayOptions& options);

}  // namespace finshot::app
