#pragma once
// The gem room scene, "PlayGem".
namespace engine {
class App;
}

namespace finshot::scenes {

// Registers "PlayGem" and the room templates with the app.
void RegisterPlayGemScene(engine::App& app);

}  // namespace finshot::scenes
