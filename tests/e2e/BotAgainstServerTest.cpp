// The real client (`finshot bot`) against the real server (`finshot serve`) on loopback,
// both as the programs a player and an operator run, on free ports with a fresh database.
#include "server/data/CatalogueSet.h"
#include "model/motion/FishMotion.h"
#include "model/motion/SpeedSchedule.h"
#include "server/store/Sqlite.h"
#include "tests/e2e/BotLines.h"
#include "tests/e2e/Process.h"

#include "tests/support/ShotColours.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <map>
#include <regex>
#include <algorithm>
#include <set>
#include <thread>
#include <unistd.h>

namespace finshot::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// The bot's event lines, by event name.
struct BotRun {
    // Stays -1 until the process has been waited for, so a run that never got that far does not
    // pass for a success.
    int exitCode = -1;
    std::vector<Json> events;

    // Copies the matching events in the order they were printed; a line without an "event" field
    // matches no name.
    std::vector<Json> All(const std::string& name) const {
        std::vector<Json> out;
        for (const auto& e : events)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
    std::optional<Json> First(const std::string& name) const {
        auto all = All(name);
        if (all.empty()) return std::nullopt;
        return all.front();
    }
    std::string Dump() const {
        std::string text;
        for (const auto& e : events) text += e.dump() + "\n";
        return text;
    }
};

// A user name of this run, within the sign-in forms' 6 to 15 characters.
std::string UniqueName(const std::string& prefix) {
    // Six digits and the closing zero fit in the eight bytes. Process id 4321 with prefix e2e
    // gives e2e004321, nine characters long. Within one program the prefix has to tell names
    // apart, as the digits stay the same.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06d", static_cast<int>(::getpid() % 1000000));
    return prefix + digits;
}

// Reports a line that is not JSON, then hands on an empty object, so that callers can still look
// up fields with a default instead of failing on a discarded value. It uses EXPECT because ASSERT
// cannot be used in a function that returns a value.
Json ParseLine(const std::string& line) {
    auto j = BotLine(line);
    EXPECT_FALSE(j.is_discarded()) << "not a JSON line: " << line;
    return j.is_discarded() ? Json::object() : j;
}

// Gives each test its own directory, database and running server. Bot runs a script to its end and
// returns what it printed. Tests that must act while a bot is running create the Process
// themselves from BotArgs.
class BotAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("finshot-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        StartServer();
    }
    void TearDown() override {
        // The server is stopped first, so that nothing writes to the directory any more when it is
        // removed or left for inspection.
        server.reset();
        // A failed test keeps its files (recordings, logs, outputs) to look into.
        if (HasFailure())
            std::cerr << "the files of this test are kept in " << dir << "\n";
        else
            std::filesystem::remove_all(dir);
    }

    // Can be called again after server.reset(): the new server opens the same database, and its
    // ports replace the old ones in httpPort and gamePort, so bots started later find it.
    void StartServer() {
        server = std::make_unique<Process>(FINSHOT_CLI, std::vector<std::string>{
            "serve", "--http-port", "0", "--game-port", "0", "--ws-port", "0", "--db", (dir / "server.db").string()},
            (dir / "serve.err").string());
        const std::regex http(R"(HTTP API\s+http://127\.0\.0\.1:(\d+)/)"), game(R"(game server\s+tcp://127\.0\.0\.1:(\d+))");
        // Reads until the line that starts with "ready", picking up both ports on the way. The
        // loop also ends when no further line comes, and the assertion below then reports the
        // missing listeners.
        while (auto line = server->ReadLine(10s)) {
            std::smatch m;
            if (std::regex_search(*line, m, http)) httpPort = m[1];
            if (std::regex_search(*line, m, game)) gamePort = m[1];
            if (line->rfind("ready", 0) == 0) break;
        }
        ASSERT_FALSE(httpPort.empty() || gamePort.empty()) << "the server printed no listeners";
    }

    // The extra arguments go last. The settings file is named after the device, so two runs of one
    // device share it, as two starts on one machine would.
    std::vector<std::string> BotArgs(const std::string& script, const std::string& deviceId,
                                     const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"bot", "--host", "127.0.0.1", "--http-port", httpPort, "--game-port", gamePort,
                                      "--device-id", deviceId, "--script", script,
                                      "--settings", (dir / ("bot-" + deviceId + ".json")).string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    BotRun Bot(const std::string& script, const std::string& deviceId, const std::vector<std::string>& more = {}) {
        Process bot(FINSHOT_CLI, BotArgs(script, deviceId, more), (dir / ("bot-" + deviceId + ".err")).string());
        BotRun run;
        // The output is read to its end before the exit code is asked for, so no event printed
        // late in the run is missed.
        for (const auto& line : bot.ReadAll(60s)) run.events.push_back(ParseLine(line));
        run.exitCode = bot.Wait(10s);
        return run;
    }

    std::string ScriptFile(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the text is
        // completely in the file before a bot opens it.
        std::ofstream(path) << text;
        return path.string();
    }

    std::filesystem::path dir;
    std::unique_ptr<Process> server;
    std::string httpPort, gamePort;
};

TEST_F(BotAgainstServer, QuickLoginReachesTheLobbyWithCataloguesBalanceAndJackpots) {
    const BotRun run = Bot("quick-login", "device-quick", {"--seconds", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();

    const auto scenes = run.All("scene");
    // This must be an ASSERT, since the next lines index the first two scenes.
    ASSERT_GE(scenes.size(), 2u) << run.Dump();
    EXPECT_EQ(scenes[0]["name"], "Start");
    EXPECT_EQ(scenes[1]["name"], "Menu");
    ASSERT_TRUE(run.First("signed_in")) << run.Dump();
    EXPECT_FALSE(run.First("signed_in")->value("user", "").empty());
    EXPECT_TRUE(run.First("lobby")) << run.Dump();

    // Every shipped row arrives and parses.
    const auto shipped = server::CatalogueSet::Load(server::CatalogueSet::DefaultDir());
    // The test loads the shipped catalogue with the server's own loader and compares sizes, so the
    // expected counts follow the data files when rows are added.
    ASSERT_TRUE(shipped);
    const auto catalogues = run.First("catalogues");
    ASSERT_TRUE(catalogues) << run.Dump();
    EXPECT_EQ((*catalogues)["bullet"], shipped->Bullets().size());
    EXPECT_EQ((*catalogues)["fish"], shipped->Fish().size());
    EXPECT_EQ((*catalogues)["responsecode"], shipped->ResponseCodes().size());
    EXPECT_EQ((*catalogues)["path"], shipped->Paths().size());
    EXPECT_GT((*catalogues)["quest"].get<int>(), 0);

    const auto balance = run.First("balance");
    ASSERT_TRUE(balance) << run.Dump();
    EXPECT_GT((*balance)["gem"].get<int>(), 0);
    const auto jackpot = run.First("jackpot");
    ASSERT_TRUE(jackpot) << run.Dump();
    EXPECT_TRUE(jackpot->contains("gold") && jackpot->contains("gem"));
    EXPECT_TRUE(run.All("error").empty()) << run.Dump();

    // Game time runs from the start: every line is stamped, in order.
    double last = 0;
    for (const auto& e : run.events) {
        // Two events of one frame may carry the same time, so equal stamps are accepted; only a
        // step back fails.
        EXPECT_GE(e["t"].get<double>(), last);
        last = e["t"].get<double>();
    }
}

TEST_F(BotAgainstServer, ARegisteredAccountSignsInWithItsPassword) {
    const std::string user = UniqueName("e2e");
    const BotRun reg = Bot("register", "device-reg", {"--user", user, "--password", "secret99", "--seconds", "0"});
    ASSERT_EQ(reg.exitCode, 0) << reg.Dump();
    ASSERT_TRUE(reg.First("message")) << reg.Dump();
    EXPECT_EQ((*reg.First("message"))["text"], "Your account is ready. Please sign in.");
    EXPECT_FALSE(reg.First("signed_in")) << "registration does not sign in";

    // The password may come from the environment instead of the command line.
    ::setenv("FINSHOT_BOT_PASSWORD", "secret99", 1);
    // The sign-in comes from another device than the registration, which shows that the account
    // belongs to the name and password and not to the device.
    const BotRun login = Bot("password-login", "device-other", {"--user", user, "--seconds", "0"});
    ::unsetenv("FINSHOT_BOT_PASSWORD");
    ASSERT_EQ(login.exitCode, 0) << login.Dump();
    ASSERT_TRUE(login.First("signed_in"));
    EXPECT_EQ((*login.First("signed_in"))["user"], user);
    EXPECT_TRUE(login.First("lobby"));
    EXPECT_TRUE(login.First("catalogues"));
}

TEST_F(BotAgainstServer, AWrongPasswordShowsTheScreensFailureMessage) {
    const std::string user = UniqueName("e2w");
    // The account has to exist first, so that the refusal comes from the password and not from an
    // unknown name.
    ASSERT_EQ(Bot("register", "device-w", {"--user", user, "--password", "secret99", "--seconds", "0"}).exitCode, 0);

    // ${user} stands for the value given with --user. The half second after the goal gives a late
    // sign-in or a second message the time to appear in the output, where the checks below would
    // catch it.
    const auto script = ScriptFile("wrong.bot", R"(wait UsernameField
type UsernameField ${user}
type PasswordField wrong-password
press LoginButton
waitmessage "Wrong user name or password."
goal
sleep 0.5
)");
    const BotRun run = Bot(script, "device-w", {"--user", user});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_FALSE(run.First("signed_in"));
    EXPECT_FALSE(run.First("lobby"));
    EXPECT_EQ(run.All("message").size(), 1u) << run.Dump();

    // The same refusal through the built-in script is a failure with a reason.
    const BotRun failed = Bot(ScriptFile("wrong-fast.bot", R"(wait UsernameField
type UsernameField ${user}
type PasswordField wrong-password
press LoginButton
waitevent signed_in 2
goal
)"), "device-w", {"--user", user});
    // The wait for signed_in ends after 2 s without the event, so the bot fails, and its reason
    // has to name the event it waited for.
    EXPECT_NE(failed.exitCode, 0);
    ASSERT_TRUE(failed.First("error")) << failed.Dump();
    EXPECT_NE((*failed.First("error"))["reason"].get<std::string>().find("signed_in"), std::string::npos);
}

// Reads the bot's lines until the goal, then lets `afterGoal` act and reads the rest. With
// `until`, the bot (watching for long) is stopped a second after that event was printed,
// which is time enough for any repeat of it to show.
template <class F>
BotRun RunUntilGoalThen(Process& bot, F afterGoal, const std::string& until = "") {
    BotRun run;
    // The loop also ends when the output stops before a goal. afterGoal still runs then, and the
    // caller's checks report what is missing.
    while (auto line = bot.ReadLine(30s)) {
        run.events.push_back(ParseLine(*line));
        if (run.events.back().value("event", "") == "goal") break;
    }
    afterGoal();
    if (!until.empty()) {
        // The deadline limits the whole wait for the event, while each read waits at most a
        // second, so the deadline is looked at even when the bot is silent. After that, lines are
        // read until a second passes without one.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline && !run.First(until))
            if (auto line = bot.ReadLine(1s)) run.events.push_back(ParseLine(*line));
        while (auto line = bot.ReadLine(1s)) run.events.push_back(ParseLine(*line));
        bot.Signal(SIGINT);
    }
    // What the bot prints between the signal and its end is still collected, so the events are
    // complete when the exit code is taken.
    for (const auto& line : bot.ReadAll(30s)) run.events.push_back(ParseLine(line));
    run.exitCode = bot.Wait(10s);
    return run;
}

// The events that follow the first one of the given name, without that one itself; a repeat of it
// is included. When the name never occurs the result is empty.
std::vector<Json> After(const BotRun& run, const std::string& event) {
    std::vector<Json> out;
    bool seen = false;
    for (const auto& e : run.events) {
        if (seen) out.push_back(e);
        if (e.value("event", "") == event) seen = true;
    }
    return out;
}

TEST_F(BotAgainstServer, AnOperatorTickerReachesThePlayersOfASqliteServer) {
    // The bot watches for 60 s after its goal, which leaves it connected while the operator's
    // command is run.
    Process bot(FINSHOT_CLI, BotArgs("quick-login", "device-ticker", {"--seconds", "60"}), (dir / "ticker.err").string());
    const BotRun run = RunUntilGoalThen(
        bot,
        [&] {
            // The admin command is a process of its own and shares only the database file with the
            // server, so the line has to travel through the store to reach the player.
            Process admin(FINSHOT_CLI, {"admin", "ticker", "Maintenance at noon", "--db", (dir / "server.db").string()});
            EXPECT_EQ(admin.Wait(20s), 0);
        },
        "ticker");
    ASSERT_TRUE(run.First("ticker")) << run.Dump();
    EXPECT_EQ((*run.First("ticker"))["text"], "Maintenance at noon");
    EXPECT_EQ(run.All("ticker").size(), 1u) << "a line goes out once";
}

TEST_F(BotAgainstServer, AServerThatGoesAwaySendsTheClientBackToSignInWithTheReasonOnce) {
    Process bot(FINSHOT_CLI, BotArgs("quick-login", "device-gone", {"--seconds", "60"}), (dir / "gone.err").string());
    const BotRun run = RunUntilGoalThen(
        bot,
        [&] {
            server->Signal(SIGTERM);
            EXPECT_EQ(server->Wait(10s), 0);
        },
        "message");
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    int scenes = 0, signIn = 0, messages = 0;
    // Only events after the goal count: the start of the client passes through the Menu scene too,
    // and would otherwise be counted as a return to it.
    for (const auto& e : After(run, "goal")) {
        const std::string name = e.value("event", "");
        if (name == "scene" && e["name"] == "Menu") ++scenes;
        if (name == "sign_in_panel") ++signIn;
        if (name == "message") {
            ++messages;
            EXPECT_EQ(e["text"], "Disconnected. Please try again!");
        }
        EXPECT_NE(name, "lobby") << "no automatic reconnection";
    }
    EXPECT_EQ(scenes, 1) << run.Dump();
    EXPECT_EQ(signIn, 1) << run.Dump();
    EXPECT_EQ(messages, 1) << run.Dump();
}

TEST_F(BotAgainstServer, ASecondSignInOfTheSameDeviceKicksTheFirstWithTheServersReasonOnce) {
    Process first(FINSHOT_CLI, BotArgs("quick-login", "device-twice", {"--seconds", "60"}), (dir / "first.err").string());
    BotRun second;
    // The second sign-in runs inside afterGoal, when the first bot has surely reached its goal.
    // The same device id means the same account, so the server has to let one of the two go.
    const BotRun run = RunUntilGoalThen(
        first, [&] { second = Bot("quick-login", "device-twice", {"--seconds", "0"}); }, "message");
    ASSERT_EQ(second.exitCode, 0) << second.Dump();
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    // The texts are collected and not just counted, so that a second message, whatever it says,
    // makes the size check fail.
    std::vector<std::string> messages;
    int signIn = 0;
    for (const auto& e : After(run, "goal")) {
        if (e.value("event", "") == "message") messages.push_back(e["text"]);
        if (e.value("event", "") == "sign_in_panel") ++signIn;
    }
    ASSERT_EQ(messages.size(), 1u) << run.Dump();
    EXPECT_EQ(messages[0], "Your account has signed in on another device.");
    EXPECT_EQ(signIn, 1) << run.Dump();
}

TEST_F(BotAgainstServer, AnInterruptedBotEndsAtOnceAndKeepsItsResult) {
    Process bot(FINSHOT_CLI, BotArgs("quick-login", "device-int", {"--seconds", "60"}), (dir / "int.err").string());
    const auto started = std::chrono::steady_clock::now();
    const BotRun run = RunUntilGoalThen(bot, [&] { bot.Signal(SIGINT); });
    EXPECT_EQ(run.exitCode, 0) << run.Dump();
    // The bot was told to watch for 60 s, so ending within 20 s, sign-in included, can only come
    // from the signal.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << "the watch did not end on the signal";
    EXPECT_TRUE(run.All("error").empty()) << run.Dump();

    // Before the goal, the same signal is a failure with a reason.
    const auto stuck = ScriptFile("stuck.bot", "wait NoSuchObject 60\ngoal\n");
    Process early(FINSHOT_CLI, BotArgs(stuck, "device-int2"), (dir / "int2.err").string());
    ASSERT_TRUE(early.ReadLine(10s));  // the first scene: the bot runs
    early.Signal(SIGTERM);
    BotRun failed;
    for (const auto& line : early.ReadAll(10s)) failed.events.push_back(ParseLine(line));
    // A script that fails ends with 1; the test for an unknown script name expects 2.
    EXPECT_EQ(early.Wait(10s), 1);
    ASSERT_TRUE(failed.First("error")) << failed.Dump();
    EXPECT_NE((*failed.First("error"))["reason"].get<std::string>().find("signal"), std::string::npos);
}

TEST_F(BotAgainstServer, AnUnknownScriptIsRefusedWithAReason) {
    const BotRun run = Bot("no-such-script", "device-x");
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_TRUE(run.First("error"));
    // The refusal has to mention a script that does exist, so that the user learns what could have
    // been typed.
    EXPECT_NE((*run.First("error"))["reason"].get<std::string>().find("quick-login"), std::string::npos);
}

// What the server's ledger holds for one player.
struct Ledger {
    // A gem of -1 means that no account has this user name. Both charged and won are positive
    // sums.
    std::int64_t gem = -1;
    std::int64_t shots = 0, charged = 0;
    std::int64_t kills = 0, won = 0;
};

Ledger LedgerOf(const std::filesystem::path& db, const std::string& user) {
    server::sqlite::Connection c(db.string(), 5000);
    Ledger l;
    auto account = c.Prepare("SELECT id, gem FROM accounts WHERE user_name = ?1");
    account.Bind(1, user);
    if (!account.Step()) return l;
    const std::int64_t id = account.Int(0);
    l.gem = account.Int(1);
    auto rows = c.Prepare("SELECT reason, COUNT(*), SUM(delta) FROM ledger WHERE account_id = ?1 GROUP BY reason");
    rows.Bind(1, id);
    while (rows.Step()) {
        const std::string reason = rows.Text(0);
        // Shots are stored as negative deltas, so the sum is negated: 40 shots at 100 gems are
        // stored as -4000 and give charged 4000.
        if (reason == "shot") {
            l.shots = rows.Int(1);
            l.charged = -rows.Int(2);
        } else if (reason == "kill" || reason == "room_prize" || reason == "jackpot") {
            // A paid fish has one of three reasons, and GROUP BY yields a row for each. Their
            // counts and sums are added up, so kills is the number of paid fish whatever they were
            // paid as.
            l.kills += rows.Int(1);
            l.won += rows.Int(2);
        }
    }
    return l;
}

std::string UserOf(const BotRun& run) {
    const auto signedIn = run.First("signed_in");
    return signedIn ? signedIn->value("user", "") : std::string();
}

// The kills a run saw by one shooter, by fish id.
std::set<std::string> KillIds(const BotRun& run, const std::string& shooter) {
    std::set<std::string> ids;
    for (const auto& k : run.All("kill"))
        if (k["shooter"] == shooter) ids.insert(k["id"].get<std::string>());
    return ids;
}

// Every room run of this program at once: it is as long as its longest bot, 30 s of fire.
TEST_F(BotAgainstServer, RoomBotsFireSeeTheirShotsAndKillsAndEndWithTheServersLedger) {
    struct Job {
        std::string script, device;
        std::vector<std::string> more;
        BotRun run;
    };
    // The order matters, as the checks after the loop pick jobs by index: 0 is the long run, 1 and
    // 2 are the pair that shares a room, 3 is the gem room.
    std::vector<Job> jobs = {
        {"coin-room", "device-coin30", {"--seconds", "30"}, {}},
        {"coin-room", "device-pair-a", {"--seconds", "15", "--value", "200"}, {}},
        {"coin-room", "device-pair-b", {"--seconds", "15", "--value", "200"}, {}},
        // A second of fire (and the way out) costs about half its 10 shots' worth: the offer
        // that shows when the gems run out could cover the buttons at any moment of the way out.
        {"gem-room", "device-gem", {"--seconds", "1"}, {}},
    };
    std::vector<std::thread> threads;
    // Each thread writes into its own job through the reference. The vector must not grow while
    // the threads run, or those references would dangle.
    for (auto& job : jobs) threads.emplace_back([&job, this] { job.run = Bot(job.script, job.device, job.more); });
    for (auto& t : threads) t.join();

    for (const auto& job : jobs) {
        SCOPED_TRACE(job.device);
        const BotRun& run = job.run;
        ASSERT_EQ(run.exitCode, 0) << run.Dump();
        EXPECT_TRUE(run.All("error").empty()) << run.Dump();
        const std::string user = UserOf(run);
        const auto entered = run.First("room_entered");
        ASSERT_TRUE(entered) << run.Dump();
        EXPECT_EQ((*entered)["room"], job.script == "gem-room" ? "gem" : "coin");

        // Every shot the client asked for was echoed to it as a bullet of its own.
        int own = 0;
        // own counts the echoed lines and the set counts different ids. They are equal only if no
        // bullet was echoed twice and no id was given out again.
        std::set<std::string> bulletIds;
        for (const auto& b : run.All("bullet"))
            if (b["shooter"] == user) {
                ++own;
                bulletIds.insert(b["id"].get<std::string>());
            }
        EXPECT_GT(own, 0) << run.Dump();
        EXPECT_EQ(bulletIds.size(), static_cast<std::size_t>(own)) << "bullet ids are unique";
        EXPECT_EQ(static_cast<int>(run.All("shot").size()), own) << run.Dump();

        // The client credits exactly what the server paid, and its summary and its balance are
        // the server's ledger.
        std::int64_t wins = 0;
        for (const auto& k : run.All("kill"))
            if (k["shooter"] == user) {
                // "win" is compared with "money" for each kill and not just in the sum, so two
                // errors that cancel out do not pass.
                EXPECT_EQ(k["win"], k["money"]) << k.dump();
                EXPECT_FALSE(k["type"].get<std::string>().empty()) << k.dump();
                wins += k["money"].get<std::int64_t>();
            }
        const Ledger ledger = LedgerOf(dir / "server.db", user);
        const auto left = run.First("room_left");
        ASSERT_TRUE(left) << run.Dump();
        EXPECT_EQ((*left)["fish"].get<std::int64_t>(), ledger.kills);
        EXPECT_EQ((*left)["coins"].get<std::int64_t>(), ledger.won);
        // As many different fish as payments: no fish was paid twice, and none was paid without
        // the client seeing it die.
        EXPECT_EQ(static_cast<std::int64_t>(KillIds(run, user).size()), ledger.kills) << run.Dump();
        EXPECT_EQ(wins, ledger.won);
        EXPECT_EQ(ledger.shots, own);
        EXPECT_EQ((*left)["gem"].get<std::int64_t>(), ledger.gem) << run.Dump();
        ASSERT_FALSE(run.All("balance").empty());
        EXPECT_EQ(run.All("balance").back()["gem"].get<std::int64_t>(), ledger.gem) << "the lobby shows the ledger's balance";
        // The account starts with 10000 gems. With 3000 charged for shots and 1200 won, for
        // example, the ledger must end at 8200; any other movement of gems would show here.
        EXPECT_EQ(ledger.gem, 10000 - ledger.charged + ledger.won);
    }

    const BotRun& coin = jobs[0].run;
    EXPECT_GE(KillIds(coin, UserOf(coin)).size(), 1u) << "30 s of fire kill at least one fish";
    const BotRun& gem = jobs[3].run;
    // Every bullet seen in the gem room, whoever fired it, has to be of this one kind.
    for (const auto& b : gem.All("bullet")) EXPECT_EQ(b["bullet"], "bullet1000");

    // The two bots of one room see each other's shots and kills.
    const BotRun& a = jobs[1].run;
    const BotRun& b = jobs[2].run;
    const std::string userA = UserOf(a), userB = UserOf(b);
    auto bulletsBy = [](const BotRun& run, const std::string& shooter) {
        int n = 0;
        for (const auto& e : run.All("bullet")) n += e["shooter"] == shooter;
        return n;
    };
    EXPECT_GT(bulletsBy(a, userB), 0) << a.Dump();
    EXPECT_GT(bulletsBy(b, userA), 0) << b.Dump();
    std::set<std::string> seenByBoth;
    // A kill counts as shared only if both bots report the same fish for the same shooter, so two
    // unrelated kills cannot pass as one.
    for (const std::string& shooter : {userA, userB})
        for (const auto& id : KillIds(a, shooter))
            if (KillIds(b, shooter).count(id)) seenByBoth.insert(id);
    EXPECT_FALSE(seenByBoth.empty()) << a.Dump() << b.Dump();
}

// A bot whose server stops while it waits ends at once with the unreachable server as its
// reason (its wait had two minutes to go).
TEST_F(BotAgainstServer, ABotWhoseServerStopsEndsAtOnceSayingWhichServer) {
    // The script stays in the lobby, where it fires no shots, and waits 120 s for a kill. That
    // keeps the bot inside a long wait when the server is stopped.
    const auto script = ScriptFile("stranded.bot", R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent kill 120
goal
)");
    Process bot(FINSHOT_CLI, BotArgs(script, "device-stranded"), (dir / "bot-stranded.err").string());
    std::vector<Json> lines;
    while (auto line = bot.ReadLine(30s)) {
        lines.push_back(ParseLine(*line));
        if (lines.back().value("event", "") == "lobby") break;
    }
    ASSERT_FALSE(lines.empty());
    // The loop can also end because the output stopped. This check makes sure that the bot is in
    // the lobby, and so about to start the long wait, before the server goes.
    ASSERT_EQ(lines.back().value("event", ""), "lobby");
    server->Signal(SIGTERM);
    ASSERT_EQ(server->Wait(30s), 0);
    for (const auto& line : bot.ReadAll(60s)) lines.push_back(ParseLine(line));
    EXPECT_EQ(bot.Wait(10s), 1);
    const auto error = std::find_if(lines.begin(), lines.end(), [](const Json& l) { return l.value("event", "") == "error"; });
    // The iterator is used on the next line, so the test must stop here when there was no error
    // event.
    ASSERT_NE(error, lines.end());
    EXPECT_NE(error->value("reason", "").find("cannot be reached"), std::string::npos) << error->dump();
}

TEST_F(BotAgainstServer, ARoomTooDearForTheBalanceIsRefusedWithTheLobbysMessage) {
    // A new account holds 10000 gems, so a room of 20000 is out of reach. The panels that may open
    // over the lobby are waited for and closed first, as they could lie over the room buttons.
    const auto script = ScriptFile("dear.bot", R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent balance 30
waitevent news 30
pressif CloseEvent
waitevent checkin_state 30
pressif GIFTS_CLOSE
enterroom coin 20000
waitmessage "You need at least 20,000 gems join"
goal
)");
    const BotRun run = Bot(script, "device-dear");
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_FALSE(run.First("room_entered"));
}

// The lines are saved in the test's directory, which is kept on failure, so that a visit and its
// replays can be compared by hand.
void SaveLines(const std::filesystem::path& path, const std::vector<Json>& events) {
    std::ofstream out(path);
    for (const auto& e : events) out << e.dump() << "\n";
}

// The "field" lines of a run: the fish as drawn, by room tick.
std::map<std::int64_t, Json> FieldsByTick(const std::vector<Json>& events) {
    std::map<std::int64_t, Json> out;
    for (const auto& e : events)
        if (e.value("event", "") == "field") out[e["tick"].get<std::int64_t>()] = e["fish"];
    return out;
}

TEST_F(BotAgainstServer, ARecordedVisitReplaysWithoutAServerDrawingTheSameFishAtTheSameTicks) {
    const auto recording = dir / "visit.jsonl";
    const BotRun live = Bot("coin-room", "device-record", {"--seconds", "6", "--record", recording.string()});
    ASSERT_EQ(live.exitCode, 0) << live.Dump();
    const auto drawn = FieldsByTick(live.events);
    // Comparing two empty maps would succeed without proving anything, so the visit must have
    // drawn a few fields first.
    ASSERT_GE(drawn.size(), 4u) << live.Dump();

    // Nothing to connect to: the replay needs none.
    server.reset();
    struct Replay {
        std::vector<Json> events;
        int exitCode = -1;
    };
    auto replay = [&](const std::string& speed, const std::vector<std::string>& more) {
        std::vector<std::string> args{"play", "--replay", recording.string(), "--headless", "--speed", speed};
        args.insert(args.end(), more.begin(), more.end());
        Process play(FINSHOT_CLI, args, (dir / ("replay-" + speed + ".err")).string());
        Replay out;
        // The player prints plain text too; only lines that begin with a brace are taken as
        // events.
        for (const auto& line : play.ReadAll(60s))
            if (!line.empty() && line[0] == '{') out.events.push_back(ParseLine(line));
        out.exitCode = play.Wait(10s);
        return out;
    };
    const auto picture = dir / "replay.png";
    const Replay once = replay("1", {"--screenshot", picture.string()});
    ASSERT_EQ(once.exitCode, 0);
    SaveLines(dir / "live.jsonl", live.events);
    SaveLines(dir / "replay-1.jsonl", once.events);
    const auto replayed = FieldsByTick(once.events);
    // The same messages after the same ticks: the same fish at the same places, to the bit.
    EXPECT_EQ(replayed, drawn);
    ASSERT_FALSE(replayed.empty());
    EXPECT_FALSE(replayed.rbegin()->second.empty()) << "fish swim in the room at the end";
    EXPECT_GT(test::CountColours(picture).value_or(0), 200u) << "the replay's picture is a drawn room";

    // Faster, a frame runs several steps, and the field is still drawn at the same ticks as
    // in the visit; the replay may run on after the visit's end, so only the visit's ticks
    // are compared.
    const Replay fast = replay("4", {});
    ASSERT_EQ(fast.exitCode, 0);
    SaveLines(dir / "replay-4.jsonl", fast.events);
    const auto quick = FieldsByTick(fast.events);
    // The loop goes over the visit's ticks and looks each one up in the replay: a missing tick
    // fails, while additional ones at the end are ignored.
    for (const auto& [tick, fish] : drawn) {
        ASSERT_TRUE(quick.count(tick)) << "tick " << tick;
        EXPECT_EQ(quick.at(tick), fish) << "tick " << tick;
    }

    // A visit cut by a crash, in the middle of a line: replayed up to the cut, as drawn.
    std::string text;
    {
        std::ifstream in(recording);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Looks for the first line end after two thirds of the text and goes 20 characters further,
    // into the middle of the next line. If that line end is at 6050, the file keeps 6070
    // characters.
    const std::size_t cut = text.find('\n', text.size() * 2 / 3) + 20;
    ASSERT_LT(cut, text.size());
    // The whole recording is kept under another name, because the next line replaces the original
    // with the cut text.
    std::ofstream(dir / "visit-whole.jsonl") << text;
    std::ofstream(recording, std::ios::trunc) << text.substr(0, cut);
    const Replay crashed = replay("1", {});
    ASSERT_EQ(crashed.exitCode, 0);
    // The room tick of the last whole line: after it the visit heard what the replay does not.
    std::int64_t lastTick = -1;
    // rfind goes back from the cut to the last line end, so only whole lines are parsed; the half
    // line would make Json::parse throw. Lines without a room tick give -1 and leave the maximum
    // as it is.
    std::istringstream kept(text.substr(0, text.rfind('\n', cut)));
    for (std::string line; std::getline(kept, line);)
        lastTick = std::max(lastTick, Json::parse(line).value("room_tick", std::int64_t{-1}));
    const auto upToTheCut = FieldsByTick(crashed.events);
    int compared = 0;
    // The last tick itself is left out, since messages that came in that tick may lie behind the
    // cut.
    for (const auto& [tick, fish] : upToTheCut)
        if (tick < lastTick) {
            EXPECT_EQ(fish, drawn.at(tick)) << "tick " << tick;
            ++compared;
        }
    // At least two fields must have been compared, or the loop above could pass by skipping
    // everything.
    EXPECT_GE(compared, 2);
}

// The uses of each skill the store holds for one player.
std::map<std::string, std::int64_t> SkillStockOf(const std::filesystem::path& db, const std::string& user) {
    // Skills without a stock row are absent from the map, so comparing it with an expected map
    // also shows a missing or an additional skill.
    server::sqlite::Connection c(db.string(), 5000);
    std::map<std::string, std::int64_t> out;
    auto rows = c.Prepare(
        "SELECT s.skill_id, s.uses FROM skill_stock s JOIN accounts a ON a.id = s.account_id WHERE a.user_name = ?1");
    rows.Bind(1, user);
    while (rows.Step()) out[rows.Text(0)] = rows.Int(1);
    return out;
}

// Each fish of a skill_end line stepped again by the rule both sides use, from its
// placement with the room's announced speed changes: where the server has it after as many
// steps. Returns how many fish were compared.
int CheckFishAgainstTheRule(const Json& end, const model::SpeedSchedule& speeds, const server::CatalogueSet& cat) {
    int compared = 0;
    for (const Json& f : end["fish"]) {
        SCOPED_TRACE(f.dump());
        const model::FishPath* path = cat.FindPath(f["path"].get<std::string>());
        // An unknown path is a failure, but the loop goes on to the next fish, so the report
        // covers the whole line.
        EXPECT_NE(path, nullptr);
        // A catch-up of a whole step or more moved the fish off the rule's steps by design.
        if (!path || f["born"].get<std::int64_t>() < 0 || f["lagMs"].get<int>() >= model::kStepMs) continue;
        model::FishMotion m;
        // The fish starts again from its own placement, and the loop below runs it to the frame
        // the line gives. Each step asks the schedule for the speed at that step's own tick, so a
        // speed change halfway through its life counts only from its tick on.
        model::PlaceFish(m, *path, f["x0"].get<float>(), f["y0"].get<float>(), f["speed"].get<float>(), 0.0f);
        const std::int64_t born = f["born"].get<std::int64_t>();
        while (m.frameLife < f["frame"].get<int>()) model::StepFish(m, *path, speeds.At(model::NextStepTick(born, m.frameLife)));
        // The part-step catch-up shifts the fish without turning it.
        EXPECT_NEAR(f["x"].get<float>() - f["shiftX"].get<float>(), m.posX, 1e-4);
        EXPECT_NEAR(f["y"].get<float>() - f["shiftY"].get<float>(), m.posY, 1e-4);
        ++compared;
    }
    // The caller needs the count: when every fish was skipped, nothing was checked although
    // nothing failed.
    return compared;
}

class SkillsAgainstServer : public BotAgainstServer {
protected:
    void SetUp() override {
        // Random speed bursts reach the client a little late by design; none here, so every
        // difference is the skills'.
        ::setenv("FINSHOT_BONUS_SPEED_CHANCE", "0", 1);
        // The base class starts the server here, and a process takes its environment at its start.
        // The variable must therefore be set before this call and can be cleared right after it.
        BotAgainstServer::SetUp();
        ::unsetenv("FINSHOT_BONUS_SPEED_CHANCE");
    }
};

TEST_F(SkillsAgainstServer, EverySkillIsUsedSeenByTheRoomAndKeepsTheFishWhereTheServerHasThem) {
    BotRun skills, chatA, chatB;
    std::vector<std::thread> threads;
    threads.emplace_back([&] { skills = Bot("skills", "device-skills", {"--value", "300", "--seconds", "5", "--var", "players=3"}); });
    threads.emplace_back([&] { chatA = Bot("chat", "device-chat-a", {"--value", "300", "--seconds", "18", "--var", "players=3"}); });
    threads.emplace_back([&] { chatB = Bot("chat", "device-chat-b", {"--value", "300", "--seconds", "18", "--var", "players=3"}); });
    for (auto& t : threads) t.join();
    for (const BotRun* run : {&skills, &chatA, &chatB}) {
        ASSERT_EQ(run->exitCode, 0) << run->Dump();
        EXPECT_TRUE(run->All("error").empty()) << run->Dump();
    }
    const std::string user = UserOf(skills);
    const auto cat = server::CatalogueSet::Load(server::CatalogueSet::DefaultDir());

    // Every listed skill once; each start has its end after the listed duration, counted in
    // the room ticks the server names (the times the client heard them vary with the load).
    const auto lists = skills.All("skill_list");
    ASSERT_FALSE(lists.empty());
    // The first list shows the stock before any skill was used; the later checks count from it.
    const Json first = lists.front()["uses"];
    std::map<std::string, std::int64_t> started;
    // Filled while the events are walked in order, so a fish is checked with the speed changes
    // announced up to its line. The changes of other players' skills belong in it too, because
    // they move the same fish.
    model::SpeedSchedule speeds;
    int comparedFish = 0;
    for (const Json& e : skills.events) {
        const std::string name = e.value("event", "");
        if ((name == "skill_start" || name == "skill_end") && e.contains("speedTick"))
            speeds.Set(e["speedTick"].get<std::int64_t>(), e["speed"].get<float>());
        if (name == "skill_start" && e["user"] == user) {
            // started remembers the tick at which each skill began. A skill that is already in it
            // was used twice.
            EXPECT_FALSE(started.count(e["skill"])) << "one use of each";
            started[e["skill"]] = e["speedTick"].get<std::int64_t>();
            EXPECT_EQ(e["duration"].get<std::int64_t>(), cat->FindSkill(e["skill"].get<std::string>())->timeInSeconds);
        }
        if (name == "skill_end" && e["user"] == user) {
            const std::string skill = e["skill"];
            ASSERT_TRUE(started.count(skill)) << e.dump();
            // The seconds are turned into room steps, and the distance between the two ticks must
            // match exactly. Ticks come from the server, so a loaded machine does not disturb
            // this.
            EXPECT_EQ(e["speedTick"].get<std::int64_t>() - started[skill], cat->FindSkill(skill)->timeInSeconds * 1000 / model::kStepMs) << skill;
            comparedFish += CheckFishAgainstTheRule(e, speeds, *cat);
        }
    }
    EXPECT_EQ(started.size(), first.size()) << skills.Dump();
    EXPECT_EQ(skills.All("skill_end").size(), first.size());
    EXPECT_GT(comparedFish, 0) << "at least one fish was checked against the rule";

    // The uses shown after each use count down, and the last list is the store's stock.
    std::map<std::string, std::int64_t> shown;
    for (const auto& [id, n] : first.items()) shown[id] = n.get<std::int64_t>();
    std::map<std::string, std::int64_t> expected = shown;
    for (std::size_t i = 1; i < lists.size(); ++i) {
        // A number may stay the same between two lists or fall by exactly one, for instance from 3
        // to 2. A larger drop or a rise fails, and shown follows so that the next list is compared
        // with the latest number.
        for (const auto& [id, n] : lists[i]["uses"].items())
            if (n.get<std::int64_t>() != shown[id]) {
                EXPECT_EQ(n.get<std::int64_t>(), shown[id] - 1) << id;
                shown[id] = n.get<std::int64_t>();
            }
    }
    // Each listed skill was used once, so the final stock is the first list with one less
    // everywhere. Both the client's last view and the database must agree with it.
    for (auto& [id, n] : expected) n -= 1;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(SkillStockOf(dir / "server.db", user), expected);

    // With the lock on, every kill of the player is the chosen fish while that fish swims
    // well inside the field (one that left ends the lock on both sides).
    for (const auto& e : skills.All("kill")) {
        // A kill is held to the locked fish only if the event carries a lock and the fish was
        // inside the field; other kills may be of any fish.
        if (e["shooter"] == user && e.contains("lock") && e["lock"]["inside"].get<bool>()) {
            EXPECT_EQ(e["id"], e["lock"]["fish"]) << e.dump();
        }
    }
    EXPECT_FALSE(skills.All("target").empty());

    // The room sees the skills' starts, the bolt's target and the others' chat lines.
    const std::string a = UserOf(chatA), b = UserOf(chatB);
    // The same events are looked for in the output of the two other players, which proves that the
    // server passed them on to the whole room.
    for (const BotRun* run : {&chatA, &chatB}) {
        int starts = 0, targets = 0;
        for (const auto& e : run->All("skill_start")) starts += e["user"] == user;
        for (const auto& e : run->All("target")) targets += e["user"] == user;
        EXPECT_EQ(starts, static_cast<int>(first.size())) << run->Dump();
        EXPECT_GE(targets, 1) << run->Dump();
    }
    auto linesFrom = [](const BotRun& run, const std::string& speaker) {
        std::vector<Json> out;
        for (const auto& e : run.All("chat"))
            if (e["user"] == speaker) out.push_back(e);
        return out;
    };
    // Each bot is asked only for the lines of the other one, so a line that a client merely shows
    // to its own player does not count.
    const auto aHeard = linesFrom(chatA, b), bHeard = linesFrom(chatB, a);
    ASSERT_EQ(aHeard.size(), 2u) << chatA.Dump();
    ASSERT_EQ(bHeard.size(), 2u) << chatB.Dump();
    EXPECT_EQ(aHeard[0]["text"], "Hello everyone");
    EXPECT_EQ(aHeard[0]["emoji"], false);
    EXPECT_EQ(aHeard[1]["text"], "<sprite name=\"emo_smile\">");
    EXPECT_EQ(aHeard[1]["emoji"], true);
}

TEST_F(BotAgainstServer, AChatFloodIsCutAtTheRateAndTheRoomStaysResponsive) {
    // The script is put together from three pieces: the way into a room and its chat box, six
    // quick lines, and what follows the notice. waitseated 2 holds it back until two players are
    // seated, so that the listener is there to hear the flood.
    std::string flood = R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent balance 30
waitevent news 30
pressif CloseEvent
waitevent checkin_state 30
pressif GIFTS_CLOSE
enterroom coin 400 30
waitevent room_entered 30
waitseated 2 60
sleep 2
wait ArrowButton
press ArrowButton
wait ChatButton
press ChatButton
)";
    // The burst is five lines: the sixth is cut, and its notice covers the box.
    for (int i = 0; i < 6; ++i) flood += "wait QuickChatButton\npress QuickChatButton\nwait quickChat2\npress quickChat2\n";
    // The notice has to be confirmed and the chat box closed before the fire button can be
    // reached. The 2 s of fire after that give the shots that prove the player was not shut out.
    flood += R"(waitmessage "too fast" 10
wait btnOk
press btnOk
wait ChatCloseButton
press ChatCloseButton
wait AutoFireButton
press AutoFireButton
sleep 0.3
pressif btnOk
sleep 2
goal
)";
    const std::string script = ScriptFile("flood.txt", flood);
    BotRun flooder, listener;
    // The value 400 is the room the flood script enters, so both bots meet there.
    std::thread t([&] { listener = Bot("chat", "device-listen", {"--value", "400", "--seconds", "12", "--var", "players=2"}); });
    flooder = Bot(script, "device-flood");
    // The listener is joined before the first ASSERT, because leaving the test with a joinable
    // thread would terminate the program.
    t.join();
    ASSERT_EQ(flooder.exitCode, 0) << flooder.Dump();
    ASSERT_EQ(listener.exitCode, 0) << listener.Dump();
    const std::string who = UserOf(flooder);

    // What the listener heard of the flood: the burst of five, and one more a second at most.
    double firstAt = -1, lastAt = -1;
    int heard = 0;
    for (const auto& e : listener.All("chat"))
        if (e["user"] == who) {
            // A time of -1 means that nothing was heard yet, so only the first line sets firstAt.
            if (firstAt < 0) firstAt = e["t"].get<double>();
            lastAt = e["t"].get<double>();
            ++heard;
        }
    ASSERT_GT(heard, 0) << listener.Dump();
    EXPECT_LT(heard, 6) << "the flood was cut";
    EXPECT_LE(heard, 5 + static_cast<int>(lastAt - firstAt) + 1);
    // After the cut the flooder still plays: its shots are echoed.
    double cutAt = -1;
    for (const auto& e : flooder.All("message"))
        if (e["text"].get<std::string>().find("too fast") != std::string::npos) cutAt = e["t"].get<double>();
    ASSERT_GE(cutAt, 0);
    int after = 0;
    // Only the flooder's own bullets with a later stamp than the notice count; both stamps come
    // from the same client's clock.
    for (const auto& e : flooder.All("bullet")) after += e["shooter"] == who && e["t"].get<double>() > cutAt;
    EXPECT_GT(after, 0) << flooder.Dump();
}

// ---------------------------------------------------------------- the lobby's panels

TEST_F(BotAgainstServer, AMailForThePlayerIsListedUnreadAndBecomesReadOnTheServer) {
    // This first visit only creates the account. The later run uses the same device id and so
    // comes back as the same player.
    const BotRun first = Bot("quick-login", "device-mail", {"--seconds", "1"});
    ASSERT_EQ(first.exitCode, 0) << first.Dump();
    const std::string user = UserOf(first);
    std::int64_t account = 0;
    {
        // A mail as the server keeps it (what a card prize or an operator's gift stores).
        server::sqlite::Connection c((dir / "server.db").string(), 5000);
        auto who = c.Prepare("SELECT id FROM accounts WHERE user_name = ?1");
        who.Bind(1, user);
        ASSERT_TRUE(who.Step());
        account = who.Int(0);
        // The mail is written straight into the store while the server is running, so the list the
        // client gets later must come from the database.
        c.Prepare("INSERT INTO mail(account_id, title, content, created_at) VALUES (?1, 'Phone card prize', 'A 50k card.', 1)")
            .Bind(1, account)
            .Run();
    }
    const BotRun run = Bot("read-mail", "device-mail");
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const auto mail = run.All("mail");
    // One list from before the mail was opened and one from after it are needed, as the next
    // checks compare the first with the last.
    ASSERT_GE(mail.size(), 2u) << run.Dump();
    EXPECT_EQ(mail.front()["count"], 1);
    EXPECT_EQ(mail.front()["unread"], 1);
    EXPECT_EQ(mail.back()["unread"], 0);
    server::sqlite::Connection c((dir / "server.db").string(), 5000);
    auto state = c.Prepare("SELECT state FROM mail WHERE account_id = ?1");
    state.Bind(1, account);
    ASSERT_TRUE(state.Step());
    // The 1 in the store is the read state; with the client's unread count of 0 this shows that
    // both sides took the change.
    EXPECT_EQ(state.Int(0), 1);
}

TEST_F(BotAgainstServer, TheDaysRankingListsTheBotsThatWonMostFirstWithTheLedgersSums) {
    BotRun a, b;
    // The longer run will usually win more, but nothing depends on it: the expected order is read
    // from the ledger.
    std::thread ta([&] { a = Bot("coin-room", "device-rank-a", {"--seconds", "8"}); });
    std::thread tb([&] { b = Bot("coin-room", "device-rank-b", {"--seconds", "4"}); });
    ta.join();
    tb.join();
    ASSERT_EQ(a.exitCode, 0) << a.Dump();
    ASSERT_EQ(b.exitCode, 0) << b.Dump();

    // What the ledger says each player won in play today, most first.
    std::vector<Json> expected;
    {
        server::sqlite::Connection c((dir / "server.db").string(), 5000);
        // Only winnings from play count, so gifts and refunds are left out by reason. Equal sums
        // are ordered by account id, and the ranking must break ties in the same way.
        auto rows = c.Prepare(
            "SELECT a.display_name, SUM(l.delta) AS won FROM ledger l JOIN accounts a ON a.id = l.account_id "
            "WHERE l.currency = 'gem' AND l.delta > 0 AND l.reason IN ('kill', 'jackpot', 'room_prize', 'arena_prize') "
            "GROUP BY a.id ORDER BY won DESC, a.id");
        while (rows.Step()) expected.push_back(Json::array({rows.Text(0), std::to_string(rows.Int(1))}));
    }
    ASSERT_FALSE(expected.empty()) << "neither bot caught a fish";

    // A third device looks at the ranking. It has won nothing, so it must not add a row to the
    // table.
    const BotRun run = Bot("rank", "device-rank-c");
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const auto tables = run.All("rank");
    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(t["table"]);
    // The script walks through the four tables and returns to the first, so the order of the lists
    // is checked along with their names.
    EXPECT_EQ(names, (std::vector<std::string>{"gemday", "gemweek", "jackpotday", "jackpotweek", "gemday"}));
    const Json& day = tables.front();
    ASSERT_EQ(day["rows"], static_cast<int>(expected.size())) << run.Dump();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The client shows the sum with digit groups and the ledger gives bare digits, so 1,250
        // becomes 1250 before the two are compared.
        std::string shown = day["top"][i][1];
        shown.erase(std::remove_if(shown.begin(), shown.end(), [](char c) { return c == '.' || c == ','; }), shown.end());  // digit groups
        EXPECT_EQ(day["top"][i][0], expected[i][0]);
        EXPECT_EQ(shown, expected[i][1]);
    }
}

TEST_F(BotAgainstServer, ANameAndAnAvatarChangeAreRefusedOrTakenAndSeenByAnotherPlayerInTheRoom) {
    // The sitter enters the room and then waits up to 40 s for another player, so the changer has
    // that long to get through its panels and follow.
    const std::string sit = ScriptFile("sit.bot", R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
enterroom gem 1000 30
waitevent room_entered 30
waitevent player 40
goal
)");
    // Both changes are made in the lobby, before the room is entered, so the sitter's first news
    // of this player must carry the new name and the new picture. The five-character name is tried
    // first to see it refused.
    const std::string change = ScriptFile("change.bot", R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
wait changNameBtn 30
press changNameBtn
wait DisplayNameField 10
type DisplayNameField Dive5
press SET_DISPLAYNAME
waitmessage "at least 6 characters"
wait btnOk 10
press btnOk
type DisplayNameField Dive06
wait SET_DISPLAYNAME 10
press SET_DISPLAYNAME
waitevent profile 15
waitmessage "Your display name is now"
wait btnOk 10
press btnOk
waittext Dive06 10
wait INFO_PLAYER_OPEN 10
press INFO_PLAYER_OPEN
wait AVATAR_OPEN 10
press AVATAR_OPEN
wait Avatar_saobien 10
sleep 1
press Avatar_saobien
waitevent profile 15
press AVATAR_CLOSE
enterroom gem 1000 30
waitevent room_entered 30
goal
sleep 1
)");
    BotRun sitter;
    std::thread t([&] { sitter = Bot(sit, "device-sitter"); });
    const BotRun changer = Bot(change, "device-changer");
    t.join();
    ASSERT_EQ(changer.exitCode, 0) << changer.Dump();
    ASSERT_EQ(sitter.exitCode, 0) << sitter.Dump();
    const auto profile = changer.All("profile");
    // Exactly two confirmations, one for the name and one for the picture; the next lines index
    // them in that order.
    ASSERT_EQ(profile.size(), 2u) << changer.Dump();
    EXPECT_EQ(profile[0]["value"], "Dive06");  // the 5-character name never reached the server
    EXPECT_EQ(profile[1]["value"], "/pictures/avatars/saobien.png");
    const auto player = sitter.First("player");
    ASSERT_TRUE(player) << sitter.Dump();
    EXPECT_EQ((*player)["name"], "Dive06");
    EXPECT_EQ((*player)["avatar"], "/pictures/avatars/saobien.png");

    // The store is read as well, since an announcement in the room alone would not show that the
    // change was kept.
    server::sqlite::Connection c((dir / "server.db").string(), 5000);
    auto row = c.Prepare("SELECT display_name, avatar FROM accounts WHERE user_name = ?1");
    row.Bind(1, UserOf(changer));
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.Text(0), "Dive06");
    EXPECT_EQ(row.Text(1), "/pictures/avatars/saobien.png");
}



// A visit recorded through two short fairness periods: every strike checks out against the
// revealed seeds; one strike's verdict changed, or another seed, is named; a file without
// its reveals is checked with the seeds the server serves.
TEST_F(BotAgainstServer, ARecordedVisitVerifiesAndAForgedOneNamesTheStrike) {
    // The fixture's server was started without the short period, so it is replaced by one that
    // inherits it. Bots and the verify command started later use the new ports.
    server.reset();
    ::setenv("FINSHOT_FAIR_PERIOD_SECONDS", "3", 1);
    StartServer();
    ::unsetenv("FINSHOT_FAIR_PERIOD_SECONDS");
    // The bot fires through two fairness results, stops, leaves the room and waits for one more.
    // These are the three results expected below, and the last one also covers the strikes made
    // shortly before leaving.
    const auto script = ScriptFile("fair.bot", R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent balance 30
pressif CloseEvent
waitevent checkin_state 30
pressif GIFTS_CLOSE
enterroom coin 100 30
waitevent room_entered 30
wait AutoFireButton
press AutoFireButton
sleep 0.3
pressif btnOk
waitevent fairness 60
waitevent fairness 60
pressif btnCancel
wait AutoFireButton 5
press AutoFireButton
sleep 1
wait OutRoomButton
press OutRoomButton
waitmessage "Do you want to quit?"
press btnOk
waitevent room_left 30
waitevent fairness 30
)");
    const std::string recording = (dir / "visit.jsonl").string();
    const BotRun run = Bot(script, "device-fair", {"--record", recording});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const auto checks = run.All("fairness");
    ASSERT_EQ(checks.size(), 3u) << run.Dump();
    const Json& last = checks.back();
    EXPECT_GT(last["strikes"].get<int>(), 0) << run.Dump();
    // Checked and strikes must be equal, because a count of no mismatches says little when strikes
    // were left out.
    EXPECT_EQ(last["checked"], last["strikes"]);
    EXPECT_EQ(last["mismatches"], 0);

    struct Verified {
        int exitCode;
        std::string text;
    };
    // Runs the verify command on a file and returns its whole text with the exit code: 0 when the
    // file holds up, 1 when it does not.
    auto verify = [&](const std::string& file, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"verify", file};
        args.insert(args.end(), more.begin(), more.end());
        Process p(FINSHOT_CLI, args, (dir / "verify.err").string());
        Verified v;
        for (const auto& line : p.ReadAll(30s)) v.text += line + "\n";
        v.exitCode = p.Wait(10s);
        return v;
    };
    const Verified good = verify(recording);
    EXPECT_EQ(good.exitCode, 0) << good.text;
    // The command has to arrive at the same number of strikes from the file as the client counted
    // during the visit.
    EXPECT_NE(good.text.find("strikes checked: " + std::to_string(last["strikes"].get<int>()) + " of "), std::string::npos) << good.text;
    EXPECT_NE(good.text.find("mismatches: 0"), std::string::npos) << good.text;

    // The recording's lines, to change one at a time.
    std::vector<Json> lines;
    {
        std::ifstream in(recording);
        for (std::string text; std::getline(in, text);) lines.push_back(Json::parse(text));
    }
    // Writes the lines back to a new file and leaves out those set to null, which is how a line is
    // removed. The original recording stays as it was.
    auto write = [&](const std::string& name, const std::vector<Json>& changed) {
        const auto path = dir / name;
        std::ofstream out(path);
        for (const Json& j : changed)
            if (!j.is_null()) out << j.dump() << "\n";
        return path.string();
    };
    std::vector<Json> forged = lines;
    std::size_t at = 0;
    while (at < forged.size() && forged[at].value("type", "") != "strike") ++at;
    // Without a strike in the recording there would be nothing to change, and the access on the
    // next line would be out of range.
    ASSERT_LT(at, forged.size());
    Json& strike = forged[at];
    // The verdict is turned round and the pay made to fit it: a bet of 100 with multiplier 5 pays
    // 500 when killed and 0 otherwise. The line agrees with itself, so only the recomputed draw
    // can expose it.
    strike["killed"] = !strike["killed"].get<bool>();
    strike["pay"] = strike["killed"].get<bool>() ? strike["bet"].get<std::int64_t>() * strike["multiplier"].get<std::int64_t>() : 0;
    // File lines are counted from 1 and the vector from 0, hence the + 1.
    const std::string name = "line " + std::to_string(at + 1) + ": tick " + std::to_string(strike["tick"].get<std::int64_t>()) +
                             " bullet " + strike["bullet"].get<std::string>() + " fish " + strike["fish"].get<std::string>();
    const Verified changed = verify(write("forged.jsonl", forged));
    EXPECT_EQ(changed.exitCode, 1) << changed.text;
    EXPECT_NE(changed.text.find("mismatch: " + name), std::string::npos) << changed.text;

    std::vector<Json> reseeded = lines;
    // Each reveal gets a replaced seed. The seed no longer fits what was announced beforehand, and
    // strikes recomputed from it come out differently; the checks expect both to be reported.
    for (Json& j : reseeded)
        if (j.value("type", "") == "reveal") j["seed"] = std::string(64, '7');
    const Verified other = verify(write("reseeded.jsonl", reseeded));
    EXPECT_EQ(other.exitCode, 1) << other.text;
    EXPECT_NE(other.text.find("does not match its commitment"), std::string::npos) << other.text;
    EXPECT_NE(other.text.find("mismatch: line "), std::string::npos) << other.text;

    // Without its reveals the file is checked with the seeds the server now serves.
    std::vector<Json> bare = lines;
    // Assigning nullptr makes the line a JSON null, which write then leaves out.
    for (Json& j : bare)
        if (j.value("type", "") == "reveal") j = nullptr;
    // The server is still running at this point, so the command can ask it for the seeds that the
    // file no longer has.
    const Verified fetched = verify(write("bare.jsonl", bare), {"--host", "127.0.0.1", "--http-port", httpPort});
    EXPECT_EQ(fetched.exitCode, 0) << fetched.text;
    EXPECT_EQ(fetched.text.find("0 of them fetched"), std::string::npos) << fetched.text;
}

}  // namespace
}  // namespace finshot::e2e
