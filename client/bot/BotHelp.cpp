/*
 * Builds the texts that teach bot scripting, as aligned plain lines for a terminal and as one
 * Markdown guide. The words come from the step table here and from the lists of controls, events
 * and built-in scripts, so a row changed in one of those tables changes both forms. Terminal texts
 * line up their columns with Padded, while the guide sends table text through Cell. Each function
 * returns its text and prints nothing, and none keeps state between calls, so they can be called
 * in any order.
 */
#include "client/bot/BotHelp.h"

#include "client/bot/BotControls.h"
#include "client/bot/BotEvents.h"
#include "client/bot/BotScript.h"
#include "client/core/GlobalData.h"

#include <algorithm>
#include <sstream>

namespace finshot::bot {

namespace {

// One row of the step table. Both members point at text that must outlive the table, which string
// literals do.
struct StepLine {
    const char* usage;
    const char* what;
};

// Rows are printed in this order by StepsHelp and ScriptGuide, so related steps stay together, as
// optional, else and endoptional do. The table only describes: a step whose behaviour or arguments
// change needs its row changed by hand.
constexpr StepLine kSteps[] = {
    {"press NAME", "tap (or click) the button or toggle called NAME"},
    {"type NAME TEXT", "type TEXT into the field called NAME and end the edit"},
    {"wait NAME [SECONDS]", "until NAME is shown (a control: also ready to press)"},
    {"waittext TEXT [SECONDS]", "until a shown label contains TEXT"},
    {"waitevent EVENT [SECONDS]", "until one more EVENT line has been printed"},
    {"waitmessage TEXT [SECONDS]", "until the message box shows a text containing TEXT (a whole text of the game also in the player's language), its buttons ready to press"},
    {"sleep SECONDS", "let the game run"},
    {"goal", "the script has done what it is for (exit status 0 from here)"},
    {"watch SECONDS", "keep reporting for that long"},
    {"pressif NAME [SECONDS]", "when NAME is shown, press it once it is ready; else go on"},
    {"enterroom coin|gem VALUE [SECONDS]", "once the lobby's room button can be pressed, ask for a room of that entry value"},
    {"enterroom arena STAKE [SECONDS]", "open the arena page, pick the tab of that stake and join its queue"},
    {"pickfish [SECONDS]", "once the room asks for a skill's target, tap the fish nearest the middle"},
    {"waitseated PLAYERS [SECONDS]", "until the room has PLAYERS players seated, the own one included"},
    {"claim ID|last", "ask the server to pay mission ID (last: the one claimed, else completed, last), skipping the button's checks"},
    {"forgemission ID", "a forged client: upload mission ID as finished, then claim it"},
    {"checkin", "send the daily check-in, whether or not its button may be pressed"},
    {"optional STOP WHY [EVENT]",
     "the steps up to endoptional are a stop the server may not give: when a wait in them gives up, or one more EVENT line is printed, a skip line says so and the script goes on after them (at else, when given)"},
    {"else", "in an optional block: the steps up to endoptional run only when the block was skipped"},
    {"endoptional", "ends an optional block"},
};

// Shared by StepsHelp, which puts it inside parentheses, and by ScriptGuide, so it carries no
// Markdown. Both go on with " Waits give up after", which is why it ends in a full stop without a
// space.
constexpr const char* kLanguage =
    "One step per line. Tokens with spaces go in double quotes; # starts a comment. ${user}, ${password}, ${seconds} "
    "and ${value} are replaced by the bot's --user, --password, --seconds and --value, any other ${name} by --var "
    "name=VALUE; ${name:-text} falls back to text when it is not given.";

// Fills text with spaces up to width, but adds at least one, so a long entry never runs into the
// next column nor gets cut. With width 8, "abc" grows to 8 characters and a text of 10 grows to
// 11. The width counts bytes, not letters.
std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

// Joins the field names only, as in "id, gems". An event without fields gives an empty text, which
// EventsHelp tests for beforehand to avoid printing empty braces.
std::string FieldList(const EventDoc& e) {
    std::string out;
    for (const EventField& f : e.fields) out += (out.empty() ? "" : ", ") + std::string(f.name);
    return out;
}

// Markdown table cells may not hold a bare "|".
std::string Cell(const std::string& text) {
    // "coin|gem" becomes "coin\|gem". The escape is needed inside backticks too, since a table row
    // is split into cells before code spans are read. Line breaks are not handled, so a text with
    // one would end its row early.
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

}  // namespace

// An unknown name gives an empty text, not an error.
std::string ScriptDescription(const std::string& name) {
    std::string description;
    if (auto text = BuiltInScriptText(name)) {
        std::istringstream lines(*text);
        std::string line;
        // The rfind from position 0 asks whether the line starts with "# ". The first line that
        // does not, be it a step, a blank line or a lone "#", ends the description, so later
        // comments in the script stay out of it.
        while (std::getline(lines, line) && line.rfind("# ", 0) == 0)
            description += (description.empty() ? "" : " ") + line.substr(2);
    }
    return description;
}

std::string StepsHelp() {
    std::ostringstream out;
    // The parenthesis opened here is closed after "unless told". The cast drops any fraction of
    // the default wait, so the figure prints as a whole number.
    out << "Script steps (" << kLanguage << " Waits give up after " << static_cast<int>(kDefaultWaitSeconds)
        << " s of game time unless told):\n";
    // The longest usage in kSteps has 34 characters, so 36 keeps all descriptions in one column. A
    // longer usage would shift its own line only.
    for (const StepLine& s : kSteps) out << "  " << Padded(s.usage, 36) << s.what << "\n";
    return out.str();
}

std::string BuiltInScriptsHelp() {
    std::ostringstream out;
    out << "Built-in scripts (--script NAME; any other value is a script file):\n";
    // Names of 16 characters or more push their description to the right, one space after the
    // name.
    for (const std::string& name : BuiltInScriptNames()) out << "  " << Padded(name, 16) << ScriptDescription(name) << "\n";
    return out.str();
}

std::string EventsHelp() {
    std::ostringstream out;
    out << "Events (one JSON line each on stdout, with \"t\", the game time in seconds, and \"event\"):\n";
    // The name and its braces are padded as one piece, so an event x with fields a and b reads "x
    // {a, b}" before its description.
    for (const EventDoc& e : Events())
        out << "  " << Padded(std::string(e.name) + (e.fields.empty() ? "" : " {" + FieldList(e) + "}"), 36) << e.what << "\n";
    return out.str();
}

// The order here is the order in which ControlsHelp lists the scenes when it refuses a name.
std::vector<std::string> SceneNames() {
    return {GlobalData::sceneStart, GlobalData::sceneMenu, GlobalData::scenePlayCoin, GlobalData::scenePlayGem,
            GlobalData::sceneArena};
}

// On success error is left as it was, so a caller should judge by the returned text: a known scene
// gives at least the heading line, an unknown one gives nothing.
std::string ControlsHelp(const std::string& scene, std::string& error) {
    const auto names = SceneNames();
    // The match is exact, capitals included, so "menu" is not taken for "Menu".
    if (std::find(names.begin(), names.end(), scene) == names.end()) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        error = "no scene \"" + scene + "\"; the scenes are " + list;
        return {};
    }
    std::ostringstream out;
    out << "Controls of " << scene << " (press NAME, type NAME TEXT; <...> is a part named at run time):\n";
    // Wrapping scenes in a std::string compares its characters; comparing the two pointers would
    // not.
    for (const ControlDoc* c : ControlsOf(scene))
        out << "  " << Padded(c->kind, 8) << Padded(c->name, 26) << c->what << (std::string(c->scenes) == "any" ? " (every scene)" : "")
            << "\n";
    return out.str();
}

// Appends the sections in reading order. Neighbouring string literals merge into one, so each
// source line has to bring its own line break or trailing space, and a Markdown table needs the
// blank line before it.
std::string ScriptGuide() {
    std::ostringstream out;
    out << "# Bot scripts\n\n"
           "<!-- Made by the program: ./finshot bot --guide > docs/bot-scripts.md -->\n\n"
           "`./finshot bot` is the real client without a window, driven by a script of UI actions: it\n"
           "presses buttons and types into fields by their object names, as a player would tap them, and\n"
           "prints one JSON line per notable event on stdout. `./finshot play --script` runs the same\n"
           "scripts in the game's window (or off-screen with `--headless`).\n\n"
           "```\n"
           "./finshot bot --script coin-room --seconds 20        # against ./finshot serve on this machine\n"
           "./finshot bot --host 192.168.1.20 --http-port 8082 --game-port 9933 --script my-test.bot\n"
           "./finshot bot --list-controls Menu                   # what a script can press on the lobby screen\n"
           "./finshot bot --help                                 # steps, built-in scripts, events, exit status\n"
           "```\n\n"
           "Without `--host` the bot plays against 127.0.0.1 on the server's default ports (HTTP API 8082,\n"
           "game server 9933).\n\n"
           "## The language\n\n"
        << kLanguage << " Waits give up after " << static_cast<int>(kDefaultWaitSeconds)
        << " s of game time unless a number of seconds is given; a wait that gives up ends the script "
           "with an `error` event.\n\n"
           "| step | what it does |\n|---|---|\n";
    // Both cells are escaped because usages such as "claim ID|last" hold a bar themselves.
    for (const StepLine& s : kSteps) out << "| `" << Cell(s.usage) << "` | " << Cell(s.what) << " |\n";
    out << "\nNames are object names, not captions, so a script works in every language. `a/b` names an\n"
           "object b under an object called a, and `a/@N` the Nth shown child of a (from 0: the rows of a\n"
           "list). Shown objects win over hidden ones of the same name.\n\n"
           "## Built-in scripts\n\n"
           "`--script NAME` takes one of these; any other value is read as a script file.\n\n"
           "| name | what it does |\n|---|---|\n";
    for (const std::string& name : BuiltInScriptNames()) out << "| `" << name << "` | " << Cell(ScriptDescription(name)) << " |\n";
    out << "\n## Controls per scene\n\n"
           "`./finshot bot --list-controls SCENE` prints the same lists. `<...>` stands for a part of the\n"
           "name made at run time. Most controls show only once their page is open. The controls under\n"
           "\"Every scene\" belong to objects that live through the whole run (the message box, the shop,\n"
           "the test store's dialog).\n";
    // Each pair holds the scenes text to match and the heading to print. A control whose scenes
    // text fits none of the groups appears in no table of the guide, so a new combination needs
    // its own entry or condition here.
    const std::vector<std::pair<std::string, std::string>> groups = {
        {"Menu", "Menu (sign-in and lobby)"}, {"PlayCoin", "PlayCoin and PlayGem (the rooms)"}, {"Arena", "Arena (the match)"}, {"any", "Every scene"}};
    for (const auto& [scenes, title] : groups) {
        out << "\n### " << title << "\n\n| control | kind | what it does |\n|---|---|---|\n";
        for (const ControlDoc& c : Controls()) {
            const std::string in = c.scenes;
            // Controls shared by the two rooms carry "PlayCoin PlayGem" and are listed with those
            // of PlayCoin alone, so the rooms get one table.
            if (in == scenes || (scenes == "PlayCoin" && in == "PlayCoin PlayGem"))
                out << "| `" << Cell(c.name) << "` | " << c.kind << " | " << Cell(c.what) << " |\n";
        }
    }
    out << "\n## Events\n\n"
           "Each line is a JSON object with `t` (game seconds) and `event`, then the event's fields. A\n"
           "server that cannot be reached gives `error` with `server`, `host` and `port`.\n\n"
           "| event | fields | when |\n|---|---|---|\n";
    for (const EventDoc& e : Events()) {
        std::string fields;
        // The bars are left alone here because Cell escapes the joined text once below; escaping
        // twice would put a second backslash before each bar.
        for (const EventField& f : e.fields) fields += (fields.empty() ? "" : "; ") + ("`" + std::string(f.name) + "`: " + f.what);
        out << "| `" << e.name << "` | " << Cell(fields) << " | " << Cell(e.what) << " |\n";
    }
    // Fixed prose, not made from a table, so a change to the exit codes has to be carried over
    // here by hand.
    out << "\n## Exit status\n\n"
           "0 the script reached its `goal` (a script without one: it ran to its end); 1 it did not (a wait\n"
           "gave up, the server could not be reached or went away); 2 wrong usage (a bad option value or\n"
           "script line, printed on one line).\n";
    return out.str();
}

}  // namespace finshot::bot
