// finshot: the game, the reference server and the scripted bot behind one command line.
#include "app/AdminCommand.h"
#include "app/BotCommand.h"
#include "app/LoadCommand.h"
#include "app/PlayCommand.h"
#include "app/ServeCommand.h"
#include "app/VerifyCommand.h"
#include "client/bot/BotHelp.h"
#include "client/core/PlatformHooks.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/url/OpenUrl.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// Exit status, the same for every command.
constexpr int kOk = 0, kFailed = 1, kUsage = 2;
// Repeats the values of the three constants above in words, so a change to one needs a change to
// the other. It closes the top-level help and is set again for play, serve, admin, load and bot.
constexpr const char* kExitStatus =
    "Exit status: 0 done, 1 failed while running (the reason is printed), 2 wrong usage (one line says what is "
    "wrong; --help lists the options).";

// A port on the command line: 1-65535 (or 0 where the system may pick one).
CLI::Range PortRange(bool anyAllowed) { return CLI::Range(anyAllowed ? 0 : 1, 65535, anyAllowed ? "PORT 0-65535" : "PORT 1-65535"); }

// Above zero, said in a few words (CLI11's own check prints the whole range of a double).
CLI::Validator Positive() {
    // CLI11 takes an empty string from a validator as acceptance and anything else as the error
    // text. The second argument is the type name shown in the help.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // std::stod throws on text that is no number, such as "abc", and on one too large for
            // a double. Both end in the message below instead of leaving the validator.
            try {
                std::size_t used = 0;
                // std::stod stops at the first character it can't use, so the length check catches
                // a tail: "5x" gives 5 with used = 1 against a size of 2 and is refused. "0" fails
                // the first half.
                if (std::stod(text, &used) > 0 && used == text.size()) return {};
            } catch (const std::exception&) {
            }
            return "must be a number above 0, not " + text;
        },
        "POSITIVE");
}

// CLI11's message on one line, after the command's name.
int UsageError(const std::string& command, const std::string& what) {
    // Works on a copy: line breaks turn into spaces first, so the trimming that follows also
    // removes what was a final newline. "bad value\n" ends up as "bad value".
    std::string line = what;
    for (char& c : line)
        if (c == '\n') c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // The command is printed twice, as prefix and inside the hint, so callers pass it as the user
    // would type it, for example "finshot bot".
    std::cerr << command << ": " << line << " (see " << command << " --help)\n";
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Finshot: a fish-shooting arcade game client and its reference server"};
    app.require_subcommand(1);
    app.footer(kExitStatus);
    app.set_version_flag("--version", std::string("finshot ") + FINSHOT_VERSION, "Print the version and exit");

    finshot::app::PlayOptions po;
    auto* play = app.add_subcommand("play", "Play the game in a window (starts the embedded server unless --host is given)");
    auto* playHost = play->add_option("--host", po.host, "Game server host to connect to instead of the embedded server");
    play->add_option("--http-port", po.httpPort, "With --host: its HTTP API port instead of 8082")
        ->check(PortRange(false))
        ->needs(playHost);
    play->add_option("--game-port", po.gamePort, "With --host: its game server port instead of 9933")
        ->check(PortRange(false))
        ->needs(playHost);
    play->add_flag("--headless", po.headless, "Run without a window, drawing off-screen");
    play->add_option("--frames", po.frames, "Stop after this many frames (0 = run until closed)");
    play->add_option("--screenshot", po.screenshot, "Save a picture of the last frame to this file (.png, or .jpg for JPEG)");
    auto* playScript = play->add_option("--script", po.script, "Let a bot script play: quick-login, another built-in name, or a script file");
    play->add_option("--seconds", po.seconds, "The script's ${seconds} (default 10)");
    play->add_flag("--check-layout", po.checkLayout,
                   "With --script: after each step, report what is drawn wrong (one \"layout\" line each; exit 1 if any)");
    auto* playRecord = play->add_option("--record", po.record, "Record the visit to this file (JSON lines, docs/recordings.md)");
    auto* playReplay = play->add_option("--replay", po.replay,
                     "Play a recording back, in the window or --headless, connecting to no server (space pauses, 1/2/4 set the speed)")
        ->excludes(playHost)
        ->excludes(playRecord)
        ->excludes(playScript);
    play->add_option("--speed", po.speed, "With --replay: 1, 2 or 4 times as fast (default 1)")
        ->check(CLI::IsMember({1.0, 2.0, 4.0}))
        ->needs(playReplay);
    play->add_option("--pictures", po.pictures, "With --check-layout: save a PNG of every checked stop in this folder");
    std::vector<std::string> playVars;
    play->add_option("--var", playVars, "With --script: a script variable as NAME=VALUE (e.g. --var players=3); repeatable");

    finshot::app::ServeOptions so;
    auto* serve = app.add_subcommand("serve", "Run the reference server (HTTP API on 8082, game server on 9933)");
    serve->add_option("--config", so.config, "Settings file (key = value lines; FINSHOT_* variables override)");
    serve->add_option("--bind", so.bind, "Address to listen on (default 127.0.0.1)");
    serve->add_option("--http-port", so.httpPort, "HTTP API port (default 8082, 0 = any)")->check(PortRange(true));
    serve->add_option("--game-port", so.gamePort, "Game server TCP port (default 9933, 0 = any)")->check(PortRange(true));
    serve->add_option("--ws-port", so.wsPort, "Game server WebSocket port (default 8080, 0 = any)")->check(PortRange(true));
    serve->add_option("--db", so.db, "SQLite database file (default: server.db in the user's data folder, printed at start)");
    serve->add_option("--data", so.data, "Folder of the game's catalogue data");
    bool listSettings = false;
    serve->add_flag("--list-settings", listSettings, "Print every setting (name, variable, default, what it does) and exit");

    finshot::bot::BotOptions bo;
    auto* bot = app.add_subcommand("bot", "Run the client headless, driven by a script of UI actions");
    std::string listControls;
    bot->add_option("--list-controls", listControls, "Print the controls a script can press in SCENE and exit")
        ->option_text("SCENE");
    bool guide = false;
    bot->add_flag("--guide", guide, "Print the script guide (docs/bot-scripts.md) in Markdown and exit");
    bot->add_option("--host", bo.host, "Server host, a bare name or IPv4 address (default 127.0.0.1)");
    bot->add_option("--http-port", bo.httpPort, "HTTP API port (default 8082)")->check(PortRange(false));
    bot->add_option("--game-port", bo.gamePort, "Game server port (default 9933)")->check(PortRange(false));
    bot->add_option("--device-id", bo.deviceId, "Device id for quick sign-in (default: this machine's, marked as a bot)");
    bot->add_option("--user", bo.user, "User name for the password scripts");
    // From the environment too, so the password need not show in the process list.
    bot->add_option("--password", bo.password, "Password for the password scripts")->envname("FINSHOT_BOT_PASSWORD");
    bot->add_option("--script", bo.script, "A built-in script (listed below) or a script file; needed to run the bot");
    bot->add_option("--seconds", bo.seconds, "How long the scripts watch the lobby, or fire in a room (default 10)");
    bot->add_option("--value", bo.value, "Entry value of the room the room scripts enter (default: coin 100, gem 1000)")
        ->check(CLI::Range(1, 1000000000, "VALUE 1-1000000000"));
    bot->add_flag("--check-layout", bo.checkLayout,
                  "After each step, report what is drawn wrong (one \"layout\" line each; exit 1 if any)");
    std::string botRecord;
    bot->add_option("--record", botRecord, "Record the visit to this file (JSON lines, docs/recordings.md)");
    bot->add_option("--settings", bo.settingsFile, "The bot's stored-settings file (default: one per device id)");
    std::vector<std::string> botVars;
    bot->add_option("--var", botVars, "A script variable as NAME=VALUE (e.g. --var code=WELCOME); repeatable");
    bot->add_option("--store-key", bo.storeKey, "The test store's private key file (default: the development pair)")
        ->envname("FINSHOT_STORE_KEY");

    finshot::load::LoadOptions lo;
    auto* load = app.add_subcommand("load", "Many protocol clients against a running server; prints a JSON summary");
    load->add_option("--host", lo.host, "Server address (IPv4 or IPv6 literal, default 127.0.0.1)");
    load->add_option("--http-port", lo.httpPort, "HTTP API port (default 8082)")->check(CLI::Range(1, 65535));
    load->add_option("--game-port", lo.gamePort, "Game server port (default 9933)")->check(CLI::Range(1, 65535));
    load->add_option("--players", lo.players, "Clients, seated four to a coin room (default 100)")->check(CLI::Range(1, 100000));
    load->add_option("--rate", lo.rate, "Shots per second per player (default 4)")->check(CLI::Range(0.0, 100.0));
    load->add_option("--seconds", lo.seconds, "Seconds of firing (default 10)")->check(CLI::Range(0.1, 86400.0));
    load->add_option("--room", lo.roomValue, "Coin room entry value (default 100)")->check(CLI::PositiveNumber);
    load->add_option("--bullet", lo.bullet, "Bullet fired (default bullet100)");
    load->add_option("--device-prefix", lo.devicePrefix, "Device ids are PREFIX-n (default: fresh per run)");
    load->add_option("--acks", lo.acksFile, "Write each player's last acknowledged balance to this file");
    finshot::app::GiftCodeOptions go;
    auto* admin = app.add_subcommand("admin", "Operator tasks on the server's database");
    admin->require_subcommand(1);
    auto* giftcode = admin->add_subcommand("giftcode", "Gift codes")->require_subcommand(1);
    auto* giftAdd = giftcode->add_subcommand("add", "Add a gift code players can redeem, each account once");
    giftAdd->add_option("code", go.code, "The code (compared without regard to case)")->required();
    giftAdd->add_option("--gems", go.gems, "Gems it pays (at most 2147483647, what the client can show)")
        ->required()
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{2'147'483'647}));
    giftAdd->add_option("--uses", go.uses, "How many accounts may redeem it (default 1)")->check(Positive());
    giftAdd->add_option("--days", go.days, "Valid for this many days from now (default: no expiry)")->check(Positive());
    // Every admin command finds the database the same way.
    auto storeOptions = [](CLI::App* command, finshot::app::StoreChoice& store) {
        command->add_option("--db", store.db, "SQLite database file (default: the server's: store.url, server.db or the user's data folder)");
        command->add_option("--config", store.config, "Settings file of the server");
    };
    storeOptions(giftAdd, go.store);
    auto* giftList = giftcode->add_subcommand("list", "List the gift codes with their uses and dates");
    finshot::app::StoreChoice listStore;
    storeOptions(giftList, listStore);
    auto* giftRemove = giftcode->add_subcommand("remove", "Remove a gift code; nobody can redeem it any more");
    std::string removeCode;
    giftRemove->add_option("code", removeCode, "The code (compared without regard to case)")->required();
    finshot::app::StoreChoice removeStore;
    storeOptions(giftRemove, removeStore);

    finshot::app::TickerOptions to;
    auto* ticker = admin->add_subcommand("ticker", "Show a message in the ticker of every signed-in player of the server (every server on a shared PostgreSQL)");
    ticker->add_option("message", to.message, "The text (at most 4000 bytes)")->required();
    storeOptions(ticker, to.store);

    finshot::app::ArenaListOptions ao;
    auto* arena = admin->add_subcommand("arena", "List the open arena matches (or the closed ones) and every player's stake in them");
    arena->add_flag("--closed", ao.closed, "The closed matches, newest first");
    arena->add_option("--limit", ao.limit, "At most this many matches (default 50)")->check(CLI::Range(1, 1000));
    storeOptions(arena, ao.store);

    finshot::app::VerifyOptions vo;
    auto* verify = app.add_subcommand("verify", "Check every kill of a recorded visit (--record) against the rooms' revealed seeds");
    verify->add_option("file", vo.file, "The recording (JSON lines)")->required();
    verify->add_option("--host", vo.host, "Fetch the seeds the file lacks from this server instead of the recording's");
    verify->add_option("--http-port", vo.httpPort, "Its HTTP API port instead of the recording's (or 8082)")->check(PortRange(false));
    verify->footer("Exit status: 0 every strike follows from its revealed seed, 1 a mismatch, a seed that is not the committed "
                   "one, a strike that could not be checked or an unreadable file (each is named), 2 wrong usage.");

    play->footer(kExitStatus);
    serve->footer(kExitStatus);
    admin->footer(kExitStatus);
    load->footer(kExitStatus);
    bot->footer(finshot::bot::StepsHelp() + "\n" + finshot::bot::BuiltInScriptsHelp() + "\n" + finshot::bot::EventsHelp() +
                "\nControls a scene offers: finshot bot --list-controls SCENE. The whole guide: docs/bot-scripts.md "
                "(finshot bot --guide).\n\n" +
                kExitStatus);

    // A first word that names no command is the commonest slip: say so, not "a subcommand is required".
    const std::string first = argc > 1 ? argv[1] : "";
    if (!first.empty() && first[0] != '-' && first != "play" && first != "serve" && first != "bot" && first != "load" &&
        first != "admin" && first != "verify")
        return UsageError("finshot", "no command \"" + first + "\"; the commands are play, serve, bot, load, admin and verify");
    if (first.empty()) return UsageError("finshot", "a command is needed: play, serve, bot, load, admin or verify");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string command = "finshot";
        for (const CLI::App* sub : app.get_subcommands()) command += " " + sub->get_name();
        return UsageError(command, e.what());
    }

    // The desktop's browser and clipboard behind the client's links and copy buttons.
    finshot::PlatformHooks::OpenURL = [](const std::string& url) { platform::url::Open(url); };
    finshot::PlatformHooks::SetClipboardText = [](const std::string& text) {
        finshot::PlatformHooks::copiedText = text;
        platform::clipboard::SetText(text);
    };

    // The wrapper script names itself, so hints show the command the player typed.
    if (const char* typed = std::getenv("FINSHOT_COMMAND"); typed && *typed) po.command = typed;
    // NAME=VALUE pairs into a script's variables; false for a malformed one.
    const auto readVars = [](const std::vector<std::string>& pairs, std::map<std::string, std::string>& into,
                             const char* command) {
        for (const auto& v : pairs) {
            const auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return UsageError(command, "--var wants NAME=VALUE, not " + v);
            into[v.substr(0, eq)] = v.substr(eq + 1);
        }
        return 0;
    };
    if (*play) {
        if (int bad = readVars(playVars, po.variables, "finshot play")) return bad;
        return finshot::app::Play(po);
    }
    if (*serve) {
        if (listSettings) {
            std::cout << finshot::app::SettingsList();
            return kOk;
        }
        return finshot::app::Serve(so);
    }
    if (int bad = readVars(botVars, bo.variables, "finshot bot")) return bad;
    if (*bot) {
        if (guide) {
            std::cout << finshot::bot::ScriptGuide();
            return kOk;
        }
        if (!listControls.empty()) return finshot::app::ListControls(listControls);
        if (bo.script.empty()) return UsageError("finshot bot", "--script is required (a built-in name or a script file)");
        return finshot::app::Bot(bo, botRecord);
    }
    if (*load) return finshot::app::Load(lo);
    if (*verify) return finshot::app::Verify(vo);
    if (*giftAdd) return finshot::app::AddGiftCode(go);
    if (*giftList) return finshot::app::ListGiftCodes(listStore);
    if (*giftRemove) return finshot::app::RemoveGiftCode(removeStore, removeCode);
    if (*ticker) return finshot::app::SendTicker(to);
    if (*arena) return finshot::app::ListArenaMatches(ao);
    return 0;
}
