#pragma once
// What `finshot bot --help` and docs/bot-scripts.md tell a script's author: the steps of the
// script language, the built-in scripts, and (from a scene built off-screen) the controls a
// script can press there.
#include <string>
#include <vector>

namespace engine {
class App;
}

namespace finshot::bot {

// The steps, one line each, as a help text.
std::string StepsHelp();
// The built-in scripts with the first comment line of each.
std::string BuiltInScriptsHelp();
// The scenes --list-controls knows.
std::vector<std::string> SceneNames();
// Builds the scene off-screen in `app` and lists its controls, one line each ("button
// LoginButton", "(hidden)" where it is not shown yet). Empty with `error` set for an unknown
// scene.
std::string ControlsHelp(::engine::App& app, const std::string& scene, std::string& error);

}  // namespace finshot::bot
