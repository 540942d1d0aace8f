#pragma once
// The coin room scene, "PlayCoin".
namespace engine {
class App;
}

namespace finshot::scenes {

// Registers "PlayCoin" and the room templates with the app.
void RegisterPlayCoinScene(engine::App& app);

}  // namespace finshot::scenes
