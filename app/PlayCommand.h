#pragma once
// `finshot play`: the client on our engine.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {
class App;
namespace sdl {
class GameWindow;
}
}  // namespace engine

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
    std::map<std::string, std::string> variables;  // the script's other ${NAME}s
    // With a script: judge the screen after every step; any finding fails the run.
    bool checkLayout = false;
    // With --check-layout: a PNG of each checked stop in this folder.
    std::string pictures;
    // Records the visit to this file (docs/recordings.md).
    std::string record;
    // Plays this recording back instead of connecting anywhere; speed 1, 2 or 4.
    std::string replay;
    double speed = 1;
    std::string command = "finshot";  // as the player typed it, for hints
};

int Play(const PlayOptions& options);

// The window of `play` (off-screen when headless) with the game's sound; null, with the
// reason told, when it cannot be opened.
std::unique_ptr<engine::sdl::GameWindow> OpenPlayWindow(engine::App& app, bool headless);

}  // namespace finshot::app
