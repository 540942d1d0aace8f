#pragma once
// The first scene of a run: builds the server directory from the configured host, then
// creates the objects that live for the whole run (the game-server session, the sign-in
// hub, the message box, the loading overlay and panel, audio) and moves on to "Menu" when
// that scene is registered.
#include <cstdint>
#include <string>

namespace engine {
class App;
}

namespace finshot::scenes {

struct StartSceneOptions {
    std::string host = "127.0.0.1";  // the game's server host
    // Replace the directory's fixed ports (HTTP API 8082, game server 9933); 0 keeps them.
    std::uint16_t httpPort = 0;
    std::uint16_t gamePort = 0;
};

// Whether a server directory can be built for this host (a bare name or IPv4 address).
bool IsUsableHost(const std::string& host);

// Registers "Start" with the app's scene manager.
void RegisterStartScene(engine::App& app, const StartSceneOptions& options);

}  // namespace finshot::scenes
