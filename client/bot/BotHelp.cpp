/*
 * Builds the help texts for authors of bot scripts. The step list comes from a fixed table, the
 * script list from the first line of each built-in script, and the control list from a scene that
 * is really loaded and stepped in the caller's App. The functions return their text and leave the
 * printing to the caller.
 */
#include "client/bot/BotHelp.h"

#include "client/bot/BotScript.h"
#include "client/bot/UiActions.h"
#include "client/core/GlobalData.h"
#include "client/scenes/GameScenes.h"
#include "engine/app/App.h"

#include <set>
#include <sstream>

namespace finshot::bot {

namespace {

// Text for the help alone. A step added to the script language shows up here only when a row is
// added by hand.
struct StepLine {
    const char* usage;
    const char* what;
};

constexpr StepLine kSteps[] = {
    {"press NAME", "tap (or click) the button or toggle called NAME"},
    {"type NAME TEXT", "type TEXT into the field called NAME and end the edit"},
    {"wait NAME [SECONDS]", "until NAME is shown (a control: also pressable)"},
    {"waittext TEXT [SECONDS]", "until a shown label contains TEXT"},
    {"waitevent EVENT [SECONDS]", "until one more EVENT line has been printed"},
    {"waitmessage TEXT [SECONDS]", "until the message box has shown a text containing TEXT"},
    {"sleep SECONDS", "let the game run"},
    {"goal", "the script has done what it is for (exit status 0 from here)"},
    {"watch SECONDS", "keep reporting for that long"},
    {"pressif NAME [SECONDS]", "when NAME is shown, press it once it is ready; else go on"},
    {"enterroom coin|gem VALUE [SECONDS]", "ask for a room of that entry value, as the lobby's room button does"},
    {"enterroom arena STAKE [SECONDS]", "open the arena page, pick the tab of that stake and join its queue"},
    {"pickfish [SECONDS]", "once the room asks for a skill's target, tap the fish nearest the middle"},
};

}  // namespace

std::string StepsHelp() {
    std::ostringstream out;
    out << "Script steps (one per line; \"double quotes\" keep spaces; # starts a comment; ${user}, ${password},\n"
           "${seconds} and ${value} come from the options, ${name:-text} falls back to text; waits give up after\n"
        << static_cast<int>(kDefaultWaitSeconds) << " s unless told):\n";
    for (const StepLine& s : kSteps) {
        std::string usage = s.usage;
        // Pads to 36 columns but leaves at least one space, so a usage of 40 characters would take
        // 41 and not run into its description.
        usage.resize(std::max<std::size_t>(usage.size() + 1, 36), ' ');
        out << "  " << usage << s.what << "\n";
    }
    return out.str();
}

std::string BuiltInScriptsHelp() {
    std::ostringstream out;
    out << "Built-in scripts (--script NAME; any other value is a script file):\n";
    for (const std::string& name : BuiltInScriptNames()) {
        std::string first;
        if (auto text = BuiltInScriptText(name)) {
            std::istringstream lines(*text);
            std::getline(lines, first);
            // Only a first line that starts with "# " is taken as the description, without that
            // mark. A script that opens with a step gets a blank instead.
            if (first.rfind("# ", 0) == 0) first.erase(0, 2);
            else first.clear();
        }
        std::string padded = name;
        padded.resize(std::max<std::size_t>(padded.size() + 1, 16), ' ');
        out << "  " << padded << first << "\n";
    }
    return out.str();
}

std::vector<std::string> SceneNames() {
    return {GlobalData::sceneStart, GlobalData::sceneMenu, GlobalData::scenePlayCoin, GlobalData::scenePlayGem,
            GlobalData::sceneArena};
}

std::string ControlsHelp(::engine::App& app, const std::string& scene, std::string& error) {
    // Registration comes first, since the check and the load below look the scene up by its
    // registered name.
    scenes::RegisterGameScenes(app, scenes::StartSceneOptions{"127.0.0.1", 0, 0});
    if (!app.scenes().Has(scene)) {
        std::string names;
        // This list serves the error text; whether a scene is known is decided by the App's own
        // register.
        for (const std::string& n : SceneNames()) names += (names.empty() ? "" : ", ") + n;
        error = "no scene \"" + scene + "\"; the scenes are " + names;
        return {};
    }
    app.scenes().LoadScene(scene);
    // The scene gets three frames, 0.05 s of game time, before its controls are read. What it
    // creates later is not listed.
    for (int i = 0; i < 3; ++i) app.Step(1.0 / 60);
    std::ostringstream out;
    out << "Controls of " << scene << " (press NAME, type NAME TEXT; hidden ones show on later pages):\n";
    std::set<std::string> seen;
    for (const UiActions::Control& c : UiActions(app).Controls()) {
        // The key joins kind and name, so a button and a field with the same name both appear. Of
        // several equal ones only the first is listed, and it decides the "(hidden)" mark.
        if (c.name.empty() || !seen.insert(c.kind + c.name).second) continue;
        std::string kind = c.kind;
        kind.resize(8, ' ');
        out << "  " << kind << c.name << (c.shown ? "" : "  (hidden)") << "\n";
    }
    return out.str();
}

}  // namespace finshot::bot
