#pragma once
// A bot's script: UI actions and waits, one per line.
//
//   press NAME                  tap (or click) the button or toggle called NAME
//   type NAME TEXT              type TEXT into the field called NAME and end the edit
//   wait NAME [SECONDS]         until NAME is shown (a control: also pressable)
//   waittext TEXT [SECONDS]     until a shown label contains TEXT
//   waitevent EVENT [SECONDS]   until one more EVENT line has been printed (see BotObserver)
//   waitmessage TEXT [SECONDS]  until the message box has shown a text containing TEXT
//   sleep SECONDS               let the game run
//   goal                        the script has done what it is for (exit code 0 from here)
//   watch SECONDS               keep reporting for that long
//   pressif NAME [SECONDS]      when NAME is shown, press it once it is ready; else go on
//   enterroom coin|gem VALUE [SECONDS]   once the lobby's room button of that kind can be
//                               pressed, ask for a room of that entry value, as the button
//                               does for its own value
//   claim ID|last               ask the server to pay mission ID (last: the one claimed last,
//                               else the one completed last), as a client that skips the
//                               claim button's checks would
//   forgemission ID             a forged client: upload mission ID as finished, then claim it
//   checkin                     send the daily check-in, whether or not its button may be pressed
//   pickfish [SECONDS]          once the room asks for a skill's target, tap the fish
//                               nearest the middle of the field
//   enterroom arena STAKE [SECONDS]      open the arena page, pick the tab of that stake and
//                               join its queue
//
// NAME may also be PARENT/CHILD, or PARENT/@N for the Nth shown child of PARENT counted from
// 0 (the rows of a list, which are named at run time). Tokens with spaces are written in double quotes; ${user}, ${password}, ${seconds} and
// ${value} are replaced by the bot's options, ${name:-text} falls back to the text when the
// option is not given; '#' starts a comment. Waits give up after 15 s of game time unless
// told otherwise.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace finshot::bot {

struct BotStep {
    enum class Kind { Press, Type, Wait, WaitText, WaitEvent, WaitMessage, Sleep, Goal, Watch, PressIf, EnterRoom, PickFish,
                      Claim, ForgeMission, CheckIn };
    Kind kind = Kind::Goal;
    std::string target;  // object name, text or event
    std::string text;    // what `type` types; the room kind of `enterroom`
    int value = 0;       // the entry value of `enterroom`
    double seconds = 0;  // timeout of a wait, length of sleep and watch
    int line = 0;
};

struct BotScript {
    std::string name;
    std::vector<BotStep> steps;
};

constexpr double kDefaultWaitSeconds = 15;

// Parses a script; nothing, with `error` set to the line and the reason, on a bad line.
std::optional<BotScript> ParseScript(const std::string& name, const std::string& text,
                                     const std::map<std::string, std::string>& variables, std::string& error);

// "quick-login", "password-login", "register", "coin-room", "gem-room", "arena", "skills",
// "chat", "mail", "read-mail", "rank", "profile", "missions", "daily", "tour"; nothing for another name.
std::optional<std::string> BuiltInScriptText(const std::string& name);
std::vector<std::string> BuiltInScriptNames();

// A built-in script by name, else the script file of that path, parsed with `variables`;
// nothing, with `error` set, when neither exists or a line is bad.
std::optional<BotScript> LoadScript(const std::string& nameOrFile, const std::map<std::string, std::string>& variables,
                                    std::string& error);

}  // namespace finshot::bot
