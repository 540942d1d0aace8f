/*
 * Describes each event the bot can report, with its fields, and checks events against that
 * description. A check can start from a raw output line, which is parsed as JSON and reduced to
 * its event name and top-level keys, or directly from a name and a list of fields; both end in the
 * same search of the table. The answer is a text naming the first problem, and an empty text means
 * that the event and its fields are all described. The table is built on first use and shared by
 * the lookups.
 */
#include "client/bot/BotEvents.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace finshot::bot {

// Each row holds the event's name, when it is sent, and its fields with their meaning. An event
// without fields of its own, such as "arena_left", has an empty list. The fields "t" and "event"
// are not listed in any row, because Undescribed accepts them for every event. A new field on an
// existing event has to be added to its row, or the check reports lines that carry it.
const std::vector<EventDoc>& Events() {
    // Some fields are sent only at times, such as "lock" of "kill"; that is said in the
    // description alone. The checks below do not demand that a listed field is present, so a row
    // can list everything an event may carry.
    static const std::vector<EventDoc> table = {
        // Scenes and sign-in
        {"scene", "a scene was loaded (also the same scene again)", {{"name", "Start, Menu, PlayCoin, PlayGem or Arena"}}},
        {"sign_in_panel", "the sign-in panel became shown", {{"panel", "loginPanel"}}},
        {"lobby", "the lobby (the menu panel) became shown", {{"panel", "menuPanel"}}},
        {"signed_in", "the HTTP sign-in was accepted", {{"user", "the account's user name"}}},
        {"login_failed", "a sign-in or registration was refused", {{"text", "the reason shown to the player"}}},
        {"catalogues",
         "the five catalogues arrived after the sign-in (rows of each)",
         {{"bullet", "rows"}, {"fish", "rows"}, {"responsecode", "rows"}, {"path", "rows"}, {"quest", "rows"}}},
        // Lobby figures
        {"balance", "the gem balance changed", {{"gem", "the balance now"}}},
        {"jackpot", "the lobby's poll brought other jackpot figures", {{"gold", "the coin rooms' pool"}, {"gem", "the gem rooms' pool"}}},
        {"jackpot_push",
         "the server pushed one jackpot figure",
         {{"kind", "gold or gem"}, {"value", "the figure (null when the push could not be read)"}}},
        {"ticker", "a notification for the ticker strip arrived", {{"text", "its text"}}},
        {"message",
         "the message box showed a text with a button (every box, not the wait form)",
         {{"title", "the box's title"}, {"text", "the box's text"}}},
        {"vip", "the VIP level or VIP points changed", {{"level", "the level"}, {"points", "the VIP points"}}},
        // Rooms
        {"room_entered",
         "the player sits in a coin or gem room",
         {{"room", "coin or gem"},
          {"value", "the room's entry value"},
          {"seat", "the own seat, 0 to 3"},
          {"players", "players seated, the own one included"},
          {"gem", "the gem balance"}}},
        {"player", "another player sat down in the room", {{"name", "their display name"}, {"avatar", "their avatar"}}},
        {"shot", "the client asked to fire (user_shoot)", {{"angle", "the gun's angle in degrees"}, {"bullet", "the bullet type"}}},
        {"bullet",
         "the server echoed a shot of anyone in the room",
         {{"id", "the bullet's id"}, {"shooter", "the shooter's user name"}, {"bullet", "the bullet type"}, {"gem", "the shooter's balance after it"}}},
        {"kill",
         "the server's verdict: a fish died",
         {{"id", "the fish's id"},
          {"type", "the fish's type as announced"},
          {"shooter", "the killer's user name"},
          {"win", "what the client credited to the shooter's shown balance"},
          {"money", "what the server says it paid"},
          {"lock", "only while the shooter's gun is locked: {fish, inside}, the locked fish and whether it is well inside the field"}}},
        {"field",
         "in a coin or gem room, once every 50 room ticks (a second), at the step that reaches it: the fish as drawn, to compare a replay with the visit",
         {{"tick", "the room tick the client is at (the last tick the server named, counted on by the client's steps)"},
          {"fish", "[id, x, y] of each fish on the field, in the room's order"}}},
        {"room_left",
         "the own visit's summary, as the result panel shows it",
         {{"fish", "fish killed"}, {"coins", "gems won"}, {"gem", "the balance after"}}},
        {"fairness",
         "a room's seed was revealed and the own strikes of its period checked against it",
         {{"room", "the room"},
          {"period", "the period revealed"},
          {"strikes", "own strikes heard this visit"},
          {"checked", "of them, checked against a revealed seed"},
          {"mismatches", "checked strikes the seed decides otherwise"},
          {"pending", "strikes still waiting for their seed"}}},
        {"chat", "a chat line of the room", {{"user", "who said it"}, {"text", "the phrase or emoji"}, {"emoji", "true for an emoji"}}},
        // Skills
        {"skill_list", "the server's list of the player's skill uses", {{"uses", "an object: skill id -> uses left"}}},
        {"skill_start",
         "anyone's skill use started",
         {{"skill", "the skill id"},
          {"user", "who used it"},
          {"duration", "seconds it lasts"},
          {"speedTick", "the room tick from which the fish speed applies (when it changes)"},
          {"speed", "the room's fish speed from then on"}}},
        {"skill_end",
         "a skill use ended",
         {{"skill", "the skill id"},
          {"user", "who used it"},
          {"speedTick", "as in skill_start"},
          {"speed", "as in skill_start"},
          {"fish",
           "every live fish as the client has it once it took the end's speed (a late end's fish stepped again): id, path, x0, y0 (placement), speed, born (room tick), frame (steps), x, "
           "y, lagMs, shiftX and shiftY (the lag catch-up applied)"}}},
        {"target", "a player's skill locked on a fish", {{"user", "the player"}, {"fish", "the fish's id"}}},
        // Progression
        {"checkin_state", "the daily check-in state arrived", {{"day", "the day of the seven reached"}, {"checked", "today is claimed"}}},
        {"checkin", "a check-in was granted", {{"day", "the day claimed"}, {"gems", "gems paid"}}},
        {"mission", "a mission's progress changed (as the client counts it)", {{"id", "the mission"}, {"progress", "count"}, {"goal", "the count that completes it"}}},
        {"mission_complete", "a mission reached its goal", {{"id", "the mission"}}},
        {"mission_claimed", "a mission's claim was paid", {{"id", "the mission"}, {"gems", "the reward"}, {"gem", "the balance after"}}},
        // Arena
        {"arena_queue", "the player waits in an arena queue", {{"stake", "the stake"}, {"players", "players found so far"}}},
        {"arena_left", "the server confirmed the player left the arena queue", {}},
        {"arena_phase", "a new arena phase began", {{"name", "Find_User, Prepare or Run"}, {"time", "its seconds"}}},
        {"arena_score", "the own score on the live scoreboard changed", {{"score", "the score"}, {"rank", "the own place, 1 = first"}}},
        {"arena_result",
         "the result panel as shown",
         {{"rank", "the own place, 1 = first"}, {"prize", "the prize on the own row"}, {"players", "rows on the panel"}}},
        // Shop, gift codes, ads
        {"shop", "the shop's products are on sale (the store is ready)", {{"products", "how many"}}},
        {"store_dialog", "the test store's purchase dialog came up", {{"product", "the product shown"}, {"price", "the price shown"}}},
        {"purchase", "the server paid a purchase", {{"product", "the product id"}, {"gems", "gems paid"}}},
        {"purchase_refused", "the server refused a purchase", {{"message", "its reason"}}},
        {"giftcode", "the server answered a gift code", {{"result", "ok or refused"}, {"message", "its text"}, {"gems", "gems paid"}}},
        {"ad_shown", "an ad's countdown came up", {{"kind", "rewarded or interstitial"}}},
        {"ad_reward", "the server paid a rewarded view", {{"gems", "gems paid"}}},
        {"ad_refused", "the server refused a view: its token, or its pay", {{"message", "its reason"}}},
        // Lobby panels
        {"news", "the news panel was filled", {{"entries", "news entries"}}},
        {"mail", "the mailbox was rebuilt or recounted", {{"count", "mails"}, {"unread", "unread mails"}}},
        {"rank",
         "a rankings list was drawn",
         {{"table", "gemday, gemweek, jackpotday, jackpotweek ..."}, {"rows", "rows"}, {"top", "[name, amount as shown] of its first rows"}}},
        {"profile", "the server accepted a display name or an avatar", {{"what", "displayname or avatar"}, {"value", "the new value"}}},
        // The script
        {"goal", "the script reached its goal step: the exit status is 0 from here on", {{"script", "the script's name"}}},
        {"skip",
         "an optional block's stop could not be had (a wait in it gave up, or its event came): the script goes on after it",
         {{"stop", "the block's name"},
          {"why", "what the script says is missing"},
          {"after", "what happened: the wait that gave up, or the event"},
          {"script", "the script's name"},
          {"line", "the script line of the block"}}},
        {"layout",
         "with --check-layout: a fault of the screen as drawn after a step (each once)",
         {{"screen", "the scene and the panel or dialog on top"},
          {"path", "the object's path, list rows as @N"},
          {"kind", "text-overflow, covered, controls-overlap, off-canvas, empty-caption, list-overflow, texts-touch or faint-text"},
          {"detail", "what was measured"}}},
        {"error",
         "a step could not be done, a wait gave up, a server could not be reached before the goal, a request failed or the bot was stopped; the script ends",
         {{"reason", "what went wrong"},
          {"script", "the script's name"},
          {"line", "the script line"},
          {"step", "the step's verb"},
          {"server", "for an unreachable server: which (HTTP API or game server)"},
          {"host", "... its host"},
          {"port", "... its port"}}},
    };
    return table;
}

// Compares whole names, case included, so "jackpot" does not find "jackpot_push". The pointer
// leads into the static table and must not be freed; it is null for an unknown name.
const EventDoc* FindEvent(std::string_view name) {
    for (const EventDoc& e : Events())
        if (name == e.name) return &e;
    return nullptr;
}

// Reports the first problem and stops. For "shot" with the fields "t", "event", "angle" and
// "bullet" the result is empty; with a further field "speed" it is the message about "speed",
// although other events do have a field of that name, because the search stays within the row of
// the event.
std::string Undescribed(std::string_view event, const std::vector<std::string>& fields) {
    const EventDoc* doc = FindEvent(event);
    // The event is settled before its fields: without a row there is nothing to compare them with,
    // and the pointer is used in the loop below.
    if (!doc) return "the event \"" + std::string(event) + "\" is not in the event table";
    for (const std::string& field : fields) {
        // These two belong to the line itself and not to one kind of event, so they pass without
        // being in the row.
        if (field == "t" || field == "event") continue;
        // The comparison covers names alone. A missing field, a value of another type or a null is
        // not noticed, and "jackpot_push" may indeed send a null value.
        const bool known = std::any_of(doc->fields.begin(), doc->fields.end(),
                                       [&](const EventField& f) { return field == f.name; });
        if (!known) return "the field \"" + field + "\" of \"" + std::string(event) + "\" is not in the event table";
    }
    return {};
}

// Takes one line of output and gives the same kind of answer as Undescribed: empty when all is
// described. A line like {"t":0,"event":"error","reason":"x"} yields the fields "event", "reason"
// and "t"; "reason" is in the row of "error", so the result is empty.
std::string UndescribedLine(const std::string& line) {
    // The last argument turns exceptions off: text that is not JSON, an empty line included, gives
    // a discarded value, which the next test catches. White space around the object does no harm.
    const auto json = nlohmann::json::parse(line, nullptr, false);
    // The order of the tests matters. Reading "event" from a const value is only defined when the
    // object has that key, and taking it as a string below would throw for another type. A line
    // such as 42 is valid JSON but no object, and is answered with "not an event line: 42".
    if (json.is_discarded() || !json.is_object() || !json.contains("event") || !json["event"].is_string())
        return "not an event line: " + line;
    std::vector<std::string> fields;
    // Collects the top-level keys only, so the parts of a nested value, such as "fish" and
    // "inside" within "lock", are not checked. This JSON type keeps its keys sorted, so of several
    // unknown fields the alphabetically first is reported, not the first in the line.
    for (const auto& [key, value] : json.items()) fields.push_back(key);
    // The temporary string lives until the call has returned, and the answer holds its own copy of
    // the text, so the view passed here does not outlast what it points at.
    return Undescribed(json["event"].get<std::string>(), fields);
}

}  // namespace finshot::bot
