#pragma once
// What `finshot bot --help`, `--list-controls` and the script guide (docs/bot-scripts.md) tell
// a script's author, all made from the same tables: the steps, the built-in scripts, the
// controls (BotControls.h) and the events (BotEvents.h).
#include <string>
#include <vector>

namespace finshot::bot {

// The steps, one line each, as a help text.
std::string StepsHelp();
// The built-in scripts with the whole comment at the top of each.
std::string BuiltInScriptsHelp();
// The events, one line each.
std::string EventsHelp();
// The scenes --list-controls knows.
std::vector<std::string> SceneNames();
// The controls a script can press or type into in `scene`, one line each. Empty with
// `error` set for an unknown scene.
std::string ControlsHelp(const std::string& scene, std::string& error);
// The whole script guide in Markdown (docs/bot-scripts.md is this text).
std::string ScriptGuide();
// The description at the top of a built-in script: its leading comment lines joined.
std::string ScriptDescription(const std::string& name);

}  // namespace finshot::bot
