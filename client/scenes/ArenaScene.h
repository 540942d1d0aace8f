#pragma once
// The arena match scene, "Arena": the field the rooms use (camera, sea floor, pool and its
// templates), four seats with their guns and panels, the match clock, the live scoreboard,
// the dark countdown before the start, the result panel, and the forfeit and automatic-fire
// buttons.
namespace engine {
class App;
}

namespace finshot::scenes {

// Builds the scene into the active scene (what the registered builder runs).
void BuildArenaScene();
// Registers "Arena" and the room templates with the app.
void RegisterArenaScene(engine::App& app);

}  // namespace finshot::scenes
