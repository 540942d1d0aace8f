#pragma once
// A bot's script: UI actions and waits, one per line. The steps and the language are
// described in the table of BotHelp.cpp, from which the help and the script guide are made.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace finshot::bot {

struct BotStep {
    enum class Kind { Press, Type, Wait, WaitText, WaitEvent, WaitMessage, Sleep, Goal, Watch, PressIf, EnterRoom, PickFish,
                      Claim, ForgeMission, CheckIn, WaitSeated, Optional, Else, EndOptional };
    Kind kind = Kind::Goal;
    std::string target;  // object name, text or event
    std::string text;    // what `type` types; the room kind of `enterroom`
    int value = 0;       // the entry value of `enterroom`; the players of `waitseated`
    double seconds = 0;  // timeout of a wait, length of sleep and watch
    int line = 0;
    // `optional`: the stop's name is `target`, why it may be missing `text`, and the event
    // that ends it at once `event`; `optional` and `else` name the step they skip to.
    std::string event;
    std::size_t skipTo = 0;

    // Waits for something that may never come (and so may give up).
    bool IsWait() const;
    // Only marks where a block begins or ends: changes nothing on the screen.
    bool IsMarker() const { return kind == Kind::Optional || kind == Kind::Else || kind == Kind::EndOptional; }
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
