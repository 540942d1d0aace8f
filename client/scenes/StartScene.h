#pragma once
// The first scene of a run: builds the server directory from the configured host and
// creates the objects that live for the whole run.
#include <string>

namespace engine {
class App;
}

namespace finshot::scenes {

struct StartSceneOptions {
    std::string host = "127.0.0.1";  // the game's server host
};

// Registers "Start" with the app's scene manager.
void RegisterStartScene(engine::App& app, const StartSceneOptions& options);

}  // namespace finshot::scenes
