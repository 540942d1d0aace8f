/*
 * Turns a bot script, built in or read from a file, into the list of steps a bot carries out.
 * LoadScript takes the text from the BuiltIns table or from disk and hands it to ParseScript,
 * which splits each line with Tokenize, fills in its ${...} parts with Substitute, checks the
 * arguments and appends a BotStep. The built-in texts are joined from shared fragments, each
 * ending in a line break so that the next one starts on a line of its own. Nothing is run here:
 * placeholders stay in the texts until a script is loaded, and the first bad line ends the parse
 * with a message.
 */
#include "client/bot/BotScript.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace finshot::bot {

namespace {

// Device sign-in to the lobby, with the pop-ups that open by themselves on arrival (the news,
// and the daily gifts while today is not claimed) closed, as they cover the lobby's buttons.
constexpr const char* kQuickSignIn = R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent balance 30
waitevent news 30
pressif CloseEvent
waitevent checkin_state 30
pressif GIFTS_CLOSE
)";

// In a room: the side menu's chat box, a quick phrase and an emoji sent, the box closed.
constexpr const char* kChatSteps = R"(wait ArrowButton
press ArrowButton
wait ChatButton
press ChatButton
wait QuickChatButton
press QuickChatButton
wait quickChat1
press quickChat1
wait EmoButton
press EmoButton
wait emo_smile
press emo_smile
wait ChatCloseButton
press ChatCloseButton
)";

// Out of a room: the leave question answered, the room left.
constexpr const char* kOutOfRoom = R"(wait OutRoomButton
press OutRoomButton
waitmessage "Do you want to quit?"
press btnOk
waitevent room_left 30
)";

// The room's summary closed, back in the lobby.
constexpr const char* kBackHome = R"(wait BackHomeButton
press BackHomeButton
waitevent lobby 30
)";

// Out of a room with automatic fire off first. Out of gems the shop offer shows and
// automatic fire has stopped: it is declined first; without it the button is free this very
// frame, before another shot could find the gems short. Bullets still flying land before the
// player leaves.
// Automatic fire on; a question whether the gems last long enough is answered yes.
constexpr const char* kAutoFireOn = R"(wait AutoFireButton
press AutoFireButton
sleep 0.3
pressif btnOk
)";

// Joined at run time, unlike the constexpr fragments above, so it must be initialised before
// BuiltIns is first called and copies it into its texts.
const std::string kLeaveRoom = std::string(R"(pressif btnCancel
wait AutoFireButton 5
press AutoFireButton
sleep 1
)") + kOutOfRoom;

// Device sign-in, a room of ${value} gems, automatic fire for ${seconds} s, out again: the
// same steps for both room kinds.
std::string RoomScript(const std::string& kind, const std::string& defaultValue) {
    // KIND and DEFAULT are filled in below, while ${value} and ${seconds} stay for ParseScript. As
    // ${seconds} has no fallback here, loading a room script without it fails. The first literal
    // is wrapped in std::string because two plain literals or pointers cannot be joined with +.
    std::string text = std::string(R"(# Device sign-in, a KIND room of ${value} gems, automatic fire for ${seconds} s, out again.
)") + kQuickSignIn + R"(enterroom KIND ${value:-DEFAULT} 30
waitevent room_entered 30
)" + kAutoFireOn + R"(sleep ${seconds}
)" + kLeaveRoom + R"(goal
)" + kBackHome;
    // For "coin" and "100" the line "enterroom KIND ${value:-DEFAULT} 30" becomes "enterroom coin
    // ${value:-100} 30". The search goes on behind the inserted text, so a replacement that
    // contained its own placeholder could not loop forever.
    for (auto [from, to] : {std::pair<std::string, std::string>{"KIND", kind}, {"DEFAULT", defaultValue}})
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

// A coin room, every listed skill used once under automatic fire, the lock's target picked,
// until every use has ended.
std::string SkillsScript() {
    // Three skills are pressed, so three skill_end waits close the run; a further skill needs its
    // own press, its skill_start wait and one more skill_end. Only the lightning skill is followed
    // by pickfish and a wait for the target. Each placeholder in a step has a fallback, so the
    // script loads with no variables given.
    return std::string(R"(# Device sign-in, a coin room of ${value} gems; once ${players} players sit there, ${seconds} s of fire, then each skill once, out again.
)") + kQuickSignIn + R"(enterroom coin ${value:-100} 30
waitevent room_entered 30
waitseated ${players:-1} 60
waitevent skill_list 30
)" + kAutoFireOn + R"(sleep ${seconds:-1}
wait Skill_lightning 60
press Skill_lightning
waitevent skill_start 30
pickfish 30
waitevent target 30
wait Skill_freeze 60
press Skill_freeze
waitevent skill_start 30
wait Skill_frenzy 60
press Skill_frenzy
waitevent skill_start 30
waitevent skill_end 30
waitevent skill_end 30
waitevent skill_end 30
)" + kLeaveRoom + R"(goal
)" + kBackHome;
}

// Every page and dialog of the lobby, a coin room with its chat and skills, a gem room
// shared with ${players} players, and an arena match from the queue to its result: what
// `--check-layout` judges and the screenshots show. The match needs a player in the lobby
// who accepts the invitation; tests/cli/tour_layout.sh brings the others. Against a plain
// server the stops it cannot give (a mail to read, a rival) are skipped with a skip line.
std::string TourScript() {
    // The entry values have separate variables, value, gem and stake, since one run enters all
    // three kinds of room. The coin and gem rooms are left through kOutOfRoom rather than
    // kLeaveRoom because automatic fire is not switched on in them, so there is nothing to stop.
    // The mail block has no else and skips straight to its endoptional; the arena block names
    // arena_left as the event that ends it and has an else branch that clears the message and
    // closes the page.
    return std::string(R"(# The sign-in and registration panels, every lobby page and dialog, a coin room with its chat, VIP guns and a skill in use, a gem room once ${players} players sit there with a target picked, an arena match and its result.
wait OpenRegisterButton 30
press OpenRegisterButton
wait BackToSignInButton
press BackToSignInButton
)") + kQuickSignIn + R"(wait INFO_PLAYER_OPEN
press INFO_PLAYER_OPEN
wait INFO_PLAYER_CLOSE
press INFO_PLAYER_CLOSE
wait SETTING_OPEN
press SETTING_OPEN
wait GUIDE_OPEN
press GUIDE_OPEN
wait CloseGuide
press CloseGuide
pressif SETTING_CLOSE
wait GIFTS_OPEN
press GIFTS_OPEN
wait GIFTS_CLOSE
press GIFTS_CLOSE
wait VIP_OPEN
press VIP_OPEN
wait VIP_CLOSE
press VIP_CLOSE
wait GIFTCODE_OPEN
press GIFTCODE_OPEN
wait GIFTCODE_CLOSE
press GIFTCODE_CLOSE
wait FAIRNESS_OPEN
press FAIRNESS_OPEN
wait CloseFairness
press CloseFairness
wait OpenMail
press OpenMail
waitevent mail 15
# The list is drawn once the mail line came: a mailbox without a row stays empty.
optional "a mail read" "no mail to read"
wait mailContainer/@0 5
press mailContainer/@0
sleep 0.5
endoptional
wait CloseMail
press CloseMail
wait OpenEvent
press OpenEvent
wait CloseEvent
press CloseEvent
wait MISSION_OPEN
press MISSION_OPEN
wait MISSION_CLOSE
press MISSION_CLOSE
wait RANK_OPEN
press RANK_OPEN
wait RankTab_gold
press RankTab_gold
wait RankTab_jackpot
press RankTab_jackpot
wait RankTab_arena
press RankTab_arena
wait RankTab_gem
press RankTab_gem
wait RankWeek
press RankWeek
wait CloseRank
press CloseRank
wait OpenShop
press OpenShop
wait CloseShop
press CloseShop
wait ARENA_OPEN
press ARENA_OPEN
wait OPEN_Rules
press OPEN_Rules
sleep 1
pressif btnOk
wait ARENA_CLOSE
press ARENA_CLOSE
enterroom coin ${value:-100} 30
waitevent room_entered 30
sleep 2
)" + kChatSteps + R"(wait ArrowButton
press ArrowButton
wait GunVipButton
press GunVipButton
wait GunVipOffButton
press CloseButton
# Skills in use: the round cool-down shade over a spent button.
waitevent skill_list 30
wait Skill_freeze 30
press Skill_freeze
waitevent skill_start 30
sleep 1
)" + kOutOfRoom + kBackHome + R"(enterroom gem ${gem:-1000} 30
waitevent room_entered 30
waitseated ${players:-1} 60
sleep 2
waitevent skill_list 30
wait Skill_lightning 30
press Skill_lightning
waitevent skill_start 30
pickfish 30
waitevent target 30
sleep 1
)" + kOutOfRoom + kBackHome + R"(optional "an arena match" "nobody accepted the invitation in time" arena_left
enterroom arena ${stake:-5000} 30
waitevent arena_queue 30
wait AutoFireButton 120
sleep 1
press AutoFireButton
sleep 2
waitevent arena_result 180
sleep 1
wait BackMenuButton
press BackMenuButton
waitevent lobby 30
else
# The search ended alone: its message, then the arena page closed.
wait btnOk 10
press btnOk
wait ARENA_CLOSE
press ARENA_CLOSE
endoptional
goal
)";
}

// A coin room, a quick phrase and an emoji to the room, then ${seconds} s of listening.
std::string ChatScript() {
    // Automatic fire starts only after the chat box is closed again, and it keeps running while
    // the script listens. Without variables that is a room of 100 gems, one player and 5 seconds.
    return std::string(R"(# Device sign-in, a coin room of ${value} gems; once ${players} players sit there, a phrase and an emoji sent, the room's lines heard.
)") + kQuickSignIn + R"(enterroom coin ${value:-100} 30
waitevent room_entered 30
waitseated ${players:-1} 60
sleep 3
)" + kChatSteps + R"()" + kAutoFireOn + R"(sleep ${seconds:-5}
)" + kLeaveRoom + R"(goal
)" + kBackHome;
}

// Built on the first call and kept until the program ends, so references and iterators into it
// stay valid between calls.
const std::map<std::string, std::string>& BuiltIns() {
    // Each key is the name LoadScript accepts. A placeholder without a ":-" fallback has to come
    // from the caller: quick-login needs seconds, and register needs user, password and seconds.
    // Placeholders in a # line need no value, as that text is dropped before substitution. When
    // editing, keep a closing parenthesis from standing directly before a double quote, since that
    // pair ends the raw string.
    static const std::map<std::string, std::string> scripts = {
        {"mail", std::string(R"(# Device sign-in, a gem room of ${value} gems with automatic fire until a mail (a card
# prize) arrives or ${seconds} s pass, back to the lobby, then the mailbox: the newest mail is read.
wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent news 30
pressif CloseEvent
enterroom gem ${value:-1000} 30
waitevent room_entered 30
)") + kAutoFireOn + R"(waitmessage "phone card" ${seconds}
wait AutoFireButton 5
press AutoFireButton
sleep 1
wait OutRoomButton
press OutRoomButton
waitmessage "Do you want to quit?"
press btnOk
waitevent room_left 30
wait BackHomeButton
press BackHomeButton
waitevent lobby 30
wait OpenMail 30
press OpenMail
# The list of the sign-in, then the one the mailbox fetched on opening.
waitevent mail 15
waitevent mail 15
wait mailContainer/@0 15
press mailContainer/@0
waittext "UnRead: 0" 15
goal
wait CloseMail
press CloseMail
)"},
        {"read-mail", R"(# Device sign-in, the mailbox, the newest mail read.
wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent news 30
pressif CloseEvent
wait OpenMail 30
press OpenMail
# The list of the sign-in, then the one the mailbox fetched on opening.
waitevent mail 15
waitevent mail 15
wait mailContainer/@0 15
press mailContainer/@0
waittext "UnRead: 0" 15
goal
watch ${seconds:-1}
)"},
        {"rank", R"(# Device sign-in, then every rankings table: gems of the day and the week, jackpot
# wins of the day and the week.
wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent news 30
pressif CloseEvent
wait RANK_OPEN 30
press RANK_OPEN
waitevent rank 15
wait RankWeek
press RankWeek
waitevent rank 15
press RankTab_jackpot
waitevent rank 15
wait RankWeek
press RankWeek
waitevent rank 15
press RankTab_gem
waitevent rank 15
goal
watch ${seconds:-1}
press CloseRank
)"},
        {"profile", R"(# Device sign-in; a 5-character name is refused before it is sent, ${user} (6 or more)
# is taken; then an avatar the server serves.
wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent news 30
pressif CloseEvent
wait changNameBtn 30
press changNameBtn
wait DisplayNameField 10
type DisplayNameField Short
press SET_DISPLAYNAME
waitmessage "at least 6 characters"
press btnOk
type DisplayNameField ${user}
wait SET_DISPLAYNAME 10
press SET_DISPLAYNAME
waitevent profile 15
waitmessage "Your display name is now"
press btnOk
waittext ${user} 10
wait INFO_PLAYER_OPEN 10
press INFO_PLAYER_OPEN
wait AVATAR_OPEN 10
press AVATAR_OPEN
wait Avatar_${value:-cahe} 10
sleep 1
press Avatar_${value:-cahe}
waitevent profile 15
goal
press AVATAR_CLOSE
watch ${seconds:-1}
)"},
        {"quick-login", R"(# Device sign-in, the lobby, then the poll for a while.
wait QuickLoginButton 30
press QuickLoginButton
waitevent signed_in
waitevent lobby
waitevent catalogues
waitevent balance
waitevent jackpot
goal
watch ${seconds}
)"},
        {"coin-room", RoomScript("coin", "100")},
        {"missions", std::string(R"(# Device sign-in; a forged finished mission is refused; a coin room until a mission
# completes; its claim is paid once.
)") + kQuickSignIn + R"(forgemission ${mission:-canho_1}
waitmessage "not complete" 30
pressif btnOk
enterroom coin ${value:-100} 30
waitevent room_entered 30
)" + kAutoFireOn + R"(waitevent mission_complete 900
)" + kLeaveRoom + kBackHome + R"(wait MISSION_OPEN 30
press MISSION_OPEN
wait ClaimButton 10
press ClaimButton
waitevent mission_claimed 30
waitmessage "You have received" 10
pressif btnOk
# A second claim of the same mission pays nothing.
claim last
waitmessage "already claimed" 30
goal
)"},
        {"daily", R"(# Device sign-in; the gifts open by themselves; check in, then check in again.
wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent news 30
pressif CloseEvent
waitevent checkin_state 30
wait CheckInButton 10
press CheckInButton
waitevent checkin 30
# The button is spent for today; a client that sends the check-in anyway is refused.
checkin
waitmessage "already checked in" 30
goal
watch ${seconds:-0}
)"},
        {"skills", SkillsScript()},
        {"chat", ChatScript()},
        {"tour", TourScript()},
        {"arena", std::string(R"(# Device sign-in, the arena queue at a stake of ${value} gems, the match with automatic fire, the result.
)") + kQuickSignIn + R"(enterroom arena ${value:-5000} 30
waitevent arena_queue 30
wait AutoFireButton 180
press AutoFireButton
waitevent arena_result 180
goal
wait BackMenuButton
press BackMenuButton
waitevent lobby 30
)"},
        {"gem-room", RoomScript("gem", "1000")},
        {"password-login", R"(# Sign-in with user name and password, then the lobby.
wait UsernameField 30
type UsernameField ${user}
type PasswordField ${password}
press LoginButton
waitevent signed_in
waitevent lobby
waitevent catalogues
waitevent balance
goal
watch ${seconds}
)"},
        {"shop", R"(# Device sign-in, the shop, then the product of slot ${slot:-0} bought through the test store's dialog.
wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent balance 30
waitevent shop 30
wait OpenShop
press OpenShop
wait BuyItem${slot:-0}
press BuyItem${slot:-0}
wait btnStoreBuy
press btnStoreBuy
waitevent purchase 30
goal
watch ${seconds}
)"},
        {"giftcode", R"(# Device sign-in, the code ${code:-WELCOME} redeemed through the gift-code window, then once more.
wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
wait GIFTCODE_OPEN
press GIFTCODE_OPEN
wait btnEventCode
press btnEventCode
wait inputGiftcode
type inputGiftcode ${code:-WELCOME}
press GIFTCODE_SEND
waitevent giftcode 30
wait btnOk
press btnOk
wait GIFTCODE_SEND
type inputGiftcode ${code:-WELCOME}
press GIFTCODE_SEND
waitevent giftcode 30
goal
watch ${seconds}
)"},
        {"ads", R"(# Device sign-in, then a rewarded ad watched to its end from the lobby's free-gems button.
wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent balance 30
wait ShowAds
press ShowAds
waitevent ad_shown 30
waitevent ad_reward 30
goal
watch ${seconds}
)"},
        {"register", R"(# A new account from the registration form.
wait OpenRegisterButton 30
press OpenRegisterButton
wait RegUsernameField
type RegUsernameField ${user}
type RegPasswordField ${password}
type RegRetypedPasswordField ${password}
press RegisterUserButton
waitmessage "Your account is ready"
goal
watch ${seconds}
)"},
    };
    return scripts;
}

// Copies the token and replaces each ${name} by its variable, or by the fallback in
// ${name:-fallback}. With value unset, "Avatar_${value:-cahe}" gives "Avatar_cahe". A name with
// neither is put in missing and adds nothing to the result; if several lack a value, the last one
// is reported. Inserted values are not scanned again, so a "${" inside a variable stays as it is.
std::string Substitute(const std::string& token, const std::map<std::string, std::string>& variables,
                       std::string& missing) {
    std::string out;
    for (std::size_t i = 0; i < token.size();) {
        if (token.compare(i, 2, "${") == 0) {
            // The first closing brace ends the placeholder, so a fallback cannot contain one.
            // Without any closing brace the "${" is copied as ordinary text.
            const auto end = token.find('}', i + 2);
            if (end != std::string::npos) {
                std::string key = token.substr(i + 2, end - i - 2);
                // An optional rather than a plain string, so that an empty fallback, as in
                // ${name:-}, still counts as given.
                std::optional<std::string> fallback;
                // For "value:-100" the mark is found at 5, the fallback is what follows from 7,
                // "100", and the key is cut to "value". The fallback must be taken first, because
                // the resize drops it.
                if (const auto dash = key.find(":-"); dash != std::string::npos) {
                    fallback = key.substr(dash + 2);
                    key.resize(dash);
                }
                // A variable that is set wins over the fallback even when its value is empty.
                if (auto it = variables.find(key); it != variables.end()) out += it->second;
                else if (fallback) out += *fallback;
                else missing = key;
                i = end + 1;
                continue;
            }
        }
        out += token[i++];
    }
    return out;
}

// Splits at blanks, keeping double-quoted runs together; false on an open quote.
bool Tokenize(const std::string& line, std::vector<std::string>& tokens) {
    std::string current;
    // any records that a token has begun, even with no characters in it: a pair of quotes with
    // nothing between gives an empty token, while several blanks in a row give none.
    bool quoted = false, any = false;
    for (char c : line) {
        // The quotes themselves are dropped and may stand in the middle of a word. There is no
        // escape, so a token cannot hold a double quote written in the script.
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) tokens.push_back(current);
            current.clear();
            any = false;
        } else if (!quoted && c == '#') {
            // A # outside quotes ends the line even in the middle of a word; the part before it is
            // still kept by the push after the loop.
            break;
        } else {
            current += c;
            any = true;
        }
    }
    // The tokens gathered so far lack the unfinished one, so the caller must not use them.
    if (quoted) return false;
    if (any) tokens.push_back(current);
    return true;
}

// The whole text has to be a number: "0.3" passes, "5s" does not. Zero is allowed, and NaN fails
// the comparison. The output is written even on failure, so only a true result makes it usable.
bool ParseSeconds(const std::string& text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, because strtod then stops at the terminator just as it
    // does after a complete number.
    return !text.empty() && end && *end == '\0' && seconds >= 0;
}

// Accepts whole numbers from 1 to INT32_MAX and leaves value untouched otherwise.
bool ParseValue(const std::string& text, int& value) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The ERANGE test matters where long has 32 bits: an overflow is clamped to LONG_MAX there,
    // which equals INT32_MAX and would pass the last comparison.
    if (text.empty() || !end || *end != '\0' || errno == ERANGE || v <= 0 || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

// Works line by line and gives up at the first bad one, so a caller gets either the complete
// script or none. On success error is left as it was. A text without any step is accepted and
// gives an empty list.
std::optional<BotScript> ParseScript(const std::string& name, const std::string& text,
                                     const std::map<std::string, std::string>& variables, std::string& error) {
    using Kind = BotStep::Kind;
    // The number is the least a verb takes. Waits and optional may have one argument more, which
    // is checked below, so a new verb that can time out must also be added to IsWait.
    static const std::map<std::string, std::pair<Kind, int>> verbs = {
        // verb -> kind, number of required arguments
        {"press", {Kind::Press, 1}},         {"type", {Kind::Type, 2}},
        {"wait", {Kind::Wait, 1}},           {"waittext", {Kind::WaitText, 1}},
        {"waitevent", {Kind::WaitEvent, 1}}, {"waitmessage", {Kind::WaitMessage, 1}},
        {"sleep", {Kind::Sleep, 1}},         {"goal", {Kind::Goal, 0}},
        {"watch", {Kind::Watch, 1}},         {"pressif", {Kind::PressIf, 1}},
        {"enterroom", {Kind::EnterRoom, 2}},  {"pickfish", {Kind::PickFish, 0}},
        {"claim", {Kind::Claim, 1}},          {"forgemission", {Kind::ForgeMission, 1}},
        {"checkin", {Kind::CheckIn, 0}},      {"waitseated", {Kind::WaitSeated, 1}},
        {"optional", {Kind::Optional, 2}},    {"else", {Kind::Else, 0}},
        {"endoptional", {Kind::EndOptional, 0}},
    };
    BotScript script{name, {}};
    std::istringstream in(text);
    std::string line;
    // Counts blank and comment lines too, so that messages match the line numbers an editor shows.
    int number = 0;
    // The open block's `optional` step and its `else`, while one is open.
    constexpr std::size_t kNone = SIZE_MAX;
    // Indices, not pointers, because the steps vector may move its elements as it grows.
    std::size_t openBlock = kNone, openElse = kNone;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a file with Windows line ends, and it would
        // otherwise become part of the last token.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> tokens;
        // Returns nullopt, so that a check can set the message and leave the parse in one
        // statement.
        auto fail = [&](const std::string& why) {
            error = name + " line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (!Tokenize(line, tokens)) return fail("unclosed quote");
        if (tokens.empty()) continue;
        // The verb is looked up before substitution, so a variable cannot supply it.
        auto verb = verbs.find(tokens[0]);
        if (verb == verbs.end()) return fail("unknown step '" + tokens[0] + "'");
        const auto [kind, required] = verb->second;
        const int given = static_cast<int>(tokens.size()) - 1;
        BotStep step;
        step.kind = kind;
        step.line = number;
        // IsWait reads step.kind, which therefore has to be set first.
        const bool isWait = step.IsWait();
        // A wait's seconds, or an optional block's event, may follow.
        const bool oneMore = isWait || kind == Kind::Optional;
        // Guards the tokens[1] and tokens[2] accesses below. So wait takes one or two arguments,
        // enterroom two or three, pickfish none or one, and press exactly one.
        if (given < required || given > required + (oneMore ? 1 : 0)) return fail("wrong number of arguments");
        // Substitution comes after splitting, so a value with blanks or quotes in it stays a
        // single argument and cannot change the count checked above.
        for (auto& token : tokens) {
            std::string missing;
            token = Substitute(token, variables, missing);
            if (!missing.empty()) return fail("${" + missing + "} is not set (give it on the command line)");
        }
        if (required >= 1) step.target = tokens[1];
        if (kind == Kind::Type) step.text = tokens[2];
        if (kind == Kind::Sleep || kind == Kind::Watch) {
            if (!ParseSeconds(tokens[1], step.seconds)) return fail("'" + tokens[1] + "' is not a number of seconds");
            // The first argument was stored as the target above, but here it is a duration and
            // names no object.
            step.target.clear();
        }
        if (kind == Kind::EnterRoom) {
            if (tokens[1] != "coin" && tokens[1] != "gem" && tokens[1] != "arena")
                return fail("the room kind '" + tokens[1] + "' is not coin, gem or arena");
            // The kind moves to text, and target gets the lobby button for it: "enterroom gem 1000
            // 30" yields text "gem", target "PlayGem", value 1000 and, further down, 30 seconds.
            // Since other kinds were refused above, the last choice can only be arena.
            step.text = tokens[1];
            step.target = tokens[1] == "coin" ? "PlayCoin" : tokens[1] == "gem" ? "PlayGem" : "ARENA_OPEN";
            if (!ParseValue(tokens[2], step.value)) return fail("'" + tokens[2] + "' is not an entry value (a whole number above 0)");
        }
        if (kind == Kind::WaitSeated) {
            if (!ParseValue(tokens[1], step.value)) return fail("'" + tokens[1] + "' is not a number of players (a whole number above 0)");
            step.target.clear();
        }
        if (isWait) {
            // The default stands unless the line has its extra argument, which comes right after
            // the required ones: tokens[3] in "enterroom coin 100 30", tokens[2] in "wait
            // CloseMail 5", tokens[1] in "pickfish 30".
            step.seconds = kDefaultWaitSeconds;
            if (given == required + 1 && !ParseSeconds(tokens[required + 1], step.seconds))
                return fail("'" + tokens[required + 1] + "' is not a number of seconds");
        }
        // The index this step gets when it is appended at the end of the loop body; the skip
        // targets are set from it beforehand.
        const std::size_t at = script.steps.size();
        if (kind == Kind::Optional) {
            if (openBlock != kNone) return fail("an optional block inside another (end the first with endoptional)");
            step.text = tokens[2];
            if (given == 3) step.event = tokens[3];
            openBlock = at;
        } else if (kind == Kind::Else) {
            if (openBlock == kNone) return fail("else outside an optional block");
            if (openElse != kNone) return fail("a second else in one optional block");
            // With an else, the optional step skips to it, and the else step in turn skips to
            // endoptional. With optional at 5, else at 9 and endoptional at 12, step 5 leads to 9
            // and step 9 to 12; without the else, step 5 leads to 12.
            script.steps[openBlock].skipTo = at;
            openElse = at;
        } else if (kind == Kind::EndOptional) {
            if (openBlock == kNone) return fail("endoptional without its optional");
            script.steps[openElse != kNone ? openElse : openBlock].skipTo = at;
            // Both are cleared, so that a later block in the same script starts fresh and its own
            // else is not taken for a second one.
            openBlock = openElse = kNone;
        }
        script.steps.push_back(std::move(step));
    }
    if (openBlock != kNone) {
        // Names the line where the block was opened, as the last line read would not show which
        // optional lacks its end.
        error = name + " line " + std::to_string(script.steps[openBlock].line) + ": an optional block never ended (endoptional)";
        return std::nullopt;
    }
    return script;
}

// ParseScript relies on this as well: a kind listed here may carry a timeout as its last argument
// and otherwise gets kDefaultWaitSeconds. Sleep and Watch are left out because their duration is a
// required argument.
bool BotStep::IsWait() const {
    return kind == Kind::Wait || kind == Kind::WaitText || kind == Kind::WaitEvent || kind == Kind::WaitMessage ||
           kind == Kind::EnterRoom || kind == Kind::PressIf || kind == Kind::PickFish || kind == Kind::WaitSeated;
}

std::optional<std::string> BuiltInScriptText(const std::string& name) {
    auto it = BuiltIns().find(name);
    if (it == BuiltIns().end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> BuiltInScriptNames() {
    std::vector<std::string> names;
    // The map is ordered by key, so the names come out alphabetically.
    for (const auto& [name, text] : BuiltIns()) names.push_back(name);
    return names;
}

std::optional<BotScript> LoadScript(const std::string& nameOrFile, const std::map<std::string, std::string>& variables,
                                    std::string& error) {
    // A built-in name wins over a file of the same name in the working directory; a path such as
    // ./mail still reaches the file.
    if (auto text = BuiltInScriptText(nameOrFile)) return ParseScript(nameOrFile, *text, variables, error);
    std::ifstream in(nameOrFile);
    // Any failure to open ends up here, a file that exists but cannot be read included.
    if (!in) {
        std::string names;
        for (const auto& n : BuiltInScriptNames()) names += (names.empty() ? "" : ", ") + n;
        error = "no built-in script '" + nameOrFile + "' (" + names + ") and no such file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Only the file name, without its folders, goes into the script's name and so into the front
    // of each parse error.
    return ParseScript(std::filesystem::path(nameOrFile).filename().string(), text.str(), variables, error);
}

}  // namespace finshot::bot
