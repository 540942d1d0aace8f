// The arena end to end: `finshot bot` processes against `finshot serve` on loopback, with
// short phases, each run checked against the server's ledger.
#include "tests/e2e/BotLines.h"
#include "tests/e2e/Process.h"

#include "server/store/Sqlite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace finshot::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// The outcome of one bot process: its printed events in order, and an exit code that stays -1
// until the process has been waited for.
struct BotRun {
    int exitCode = -1;
    std::vector<Json> events;
    std::optional<Json> First(const std::string& name) const {
        for (const auto& e : events)
            if (e.value("event", "") == name) return e;
        return std::nullopt;
    }
    // Empty when the bot never signed in; StakesOf then finds no account and reports gem as -1.
    std::string User() const { return First("signed_in") ? First("signed_in")->value("user", "") : ""; }
    std::string Dump() const {
        std::string t;
        for (const auto& e : events) t += e.dump() + "\n";
        return t;
    }
};

// The arena rows of one account's ledger.
struct Stakes {
    // Amounts are kept positive, though the ledger stores a hold as a negative delta. A gem of -1
    // means that the account was not found.
    std::int64_t held = 0, refunded = 0, prize = 0, gem = -1;
};

// Each test gets its own directory with a fresh database, starts the server with Serve, runs bots
// against the ports it printed, and then reads the database file directly. The checks therefore
// rest on what was stored, not on what the bots claim.
class ArenaBots : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test programs apart, and the counter keeps the tests of
        // one program apart.
        dir = std::filesystem::temp_directory_path() / ("finshot-arena-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The server has its database and error log in this directory, so it must be gone before
        // the directory is removed.
        server.reset();
        std::filesystem::remove_all(dir);
    }
    // Starts a server with the given phase lengths, which it inherits through the environment.
    // Port 0 lets the system pick free ports, so the real ones have to be read from the lines the
    // server prints. Calling it again in one test opens the same database.
    void Serve(int findSeconds, int runSeconds = 6) {
        ::setenv("FINSHOT_ARENA_FIND_SECONDS", std::to_string(findSeconds).c_str(), 1);
        ::setenv("FINSHOT_ARENA_PREPARE_SECONDS", "2", 1);
        ::setenv("FINSHOT_ARENA_RUN_SECONDS", std::to_string(runSeconds).c_str(), 1);
        ::setenv("FINSHOT_ARENA_INVITE", "0", 1);
        server = std::make_unique<Process>(FINSHOT_CLI, std::vector<std::string>{"serve", "--http-port", "0", "--game-port", "0",
                                                                                 "--ws-port", "0", "--db", (dir / "server.db").string()},
                                           (dir / "serve.err").string());
        // The child got its copy when it was started; clearing the variables here keeps them out
        // of the bots and of later servers.
        for (const char* v : {"FINSHOT_ARENA_FIND_SECONDS", "FINSHOT_ARENA_PREPARE_SECONDS", "FINSHOT_ARENA_RUN_SECONDS", "FINSHOT_ARENA_INVITE"})
            ::unsetenv(v);
        const std::regex http(R"(HTTP API\s+http://127\.0\.0\.1:(\d+)/)"), game(R"(game server\s+tcp://127\.0\.0\.1:(\d+))");
        while (auto line = server->ReadLine(10s)) {
            std::smatch m;
            if (std::regex_search(*line, m, http)) httpPort = m[1];
            if (std::regex_search(*line, m, game)) gamePort = m[1];
            if (line->rfind("ready", 0) == 0) break;
        }
        ASSERT_FALSE(httpPort.empty() || gamePort.empty());
    }
    // Returns the first column of the first row as text, or an empty string when there is no row.
    // Each call opens its own connection, so polling sees what the server has committed meanwhile,
    // and it also works while no server runs.
    std::string Sql(const std::string& sql) {
        server::sqlite::Connection c((dir / "server.db").string(), 5000);
        auto row = c.Prepare(sql.c_str());
        return row.Step() ? row.Text(0) : "";
    }
    // Every arena hold closed once: by its refund, or settled with a match that finished;
    // and every balance the sum of its ledger.
    // The server started again on the same database: once it has closed every match left
    // open, every hold is closed exactly once.
    void RestartAndCheckEveryHoldClosedOnce() {
        server.reset();
        Serve(60);
        bool closed = false;
        // Up to 1000 tries with 10 ms between them, so about ten seconds at the least for the
        // restarted server to close what it found open. If that is not enough, the check below
        // reports it.
        for (int i = 0; i < 1000 && !closed; ++i) {
            closed = Sql("SELECT COUNT(*) FROM arena_matches WHERE closed_at IS NULL") == "0";
            if (!closed) std::this_thread::sleep_for(10ms);
        }
        CheckEveryHoldClosedOnce();
        server.reset();
    }
    void CheckEveryHoldClosedOnce() {
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM arena_matches WHERE closed_at IS NULL"), "0");
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM arena_players WHERE state = 'held'"), "0");
        // A refunded hold has one refund row; a settled one none.
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM arena_players p JOIN ledger l ON l.ref LIKE p.match_id || '/' || p.account_id || '/hold%/refund' "
                      "WHERE p.state = 'settled'"),
                  "0");
        const auto count = [&](const std::string& sql) { return std::stoll(Sql(sql)); };
        // The sums must meet: four holds with one refund need exactly three settled players. A
        // hold closed twice or not at all breaks the equation.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ledger WHERE reason = 'arena_hold'"),
                  count("SELECT COUNT(*) FROM ledger WHERE reason = 'arena_refund'") +
                      count("SELECT COUNT(*) FROM arena_players WHERE state = 'settled'"));
        // An account without ledger rows has a NULL sum, and comparing with NULL would drop it
        // from the count. COALESCE turns the sum into 0, so such an account is still compared.
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM accounts a WHERE a.gem != "
                      "COALESCE((SELECT SUM(delta) FROM ledger WHERE account_id = a.id AND currency = 'gem'), 0)"),
                  "0");
    }
    // Settings are kept per device, so bots running side by side do not write over each other's
    // file. The value 5000 is the stake that the checks below expect.
    std::vector<std::string> Args(const std::string& script, const std::string& device) {
        return {"bot", "--host", "127.0.0.1", "--http-port", httpPort, "--game-port", gamePort, "--device-id", device,
                "--script", script, "--value", "5000", "--settings", (dir / ("bot-" + device + ".json")).string()};
    }
    BotRun Bot(const std::string& script, const std::string& device) {
        Process bot(FINSHOT_CLI, Args(script, device), (dir / ("bot-" + device + ".err")).string());
        BotRun run;
        for (const auto& line : bot.ReadAll(90s)) run.events.push_back(BotLine(line));
        run.exitCode = bot.Wait(10s);
        return run;
    }
    std::vector<BotRun> Bots(int n, const std::string& prefix) {
        // The vector has its full size before the first thread starts. Each thread writes only its
        // own slot and nothing is reallocated, so no lock is needed; the joins make the results
        // visible here.
        std::vector<BotRun> runs(static_cast<std::size_t>(n));
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] { runs[static_cast<std::size_t>(i)] = Bot("arena", prefix + std::to_string(i)); });
        for (auto& t : threads) t.join();
        return runs;
    }
    Stakes StakesOf(const std::string& user) {
        server::sqlite::Connection c((dir / "server.db").string(), 5000);
        Stakes s;
        auto account = c.Prepare("SELECT id, gem FROM accounts WHERE user_name = ?1");
        account.Bind(1, user);
        if (!account.Step()) return s;
        s.gem = account.Int(1);
        // Summing per reason makes a repeated entry visible: a stake of 5000 given back twice
        // would show as 10000 refunded.
        auto rows = c.Prepare("SELECT reason, SUM(delta) FROM ledger WHERE account_id = ?1 GROUP BY reason");
        rows.Bind(1, account.Int(0));
        while (rows.Step()) {
            const std::string reason = rows.Text(0);
            if (reason == "arena_hold") s.held = -rows.Int(1);
            if (reason == "arena_refund") s.refunded = rows.Int(1);
            if (reason == "arena_prize") s.prize = rows.Int(1);
        }
        return s;
    }
    // Every bot's shown prize is its ledger prize; the prizes are the table's pool for that
    // many players, less what an uneven tie leaves to the house.
    void CheckSettled(const std::vector<BotRun>& runs) {
        std::int64_t stakes = 0, prizes = 0, winners = 0;
        for (const BotRun& run : runs) {
            // An ASSERT in a helper leaves only the helper. The callers end with this call, so
            // nothing of theirs runs on after a failure.
            ASSERT_EQ(run.exitCode, 0) << run.Dump();
            const auto result = run.First("arena_result");
            ASSERT_TRUE(result) << run.Dump();
            // The number of players on the board equals the number of bots, which shows that they
            // all met in one match and were not split over several.
            EXPECT_EQ((*result)["players"], runs.size());
            const Stakes s = StakesOf(run.User());
            EXPECT_EQ(s.held, 5000);
            EXPECT_EQ(s.refunded, 0);
            EXPECT_EQ((*result)["prize"].get<std::int64_t>(), s.prize) << run.User();
            stakes += s.held;
            prizes += s.prize;
            winners += s.prize > 0 ? 1 : 0;
        }
        // The pool is 95 percent of the stakes: 19000 of 20000 for four players, 9500 of 10000 for
        // two.
        const std::int64_t pool = 5000 * 95 * static_cast<std::int64_t>(runs.size()) / 100;
        const std::int64_t house = stakes - prizes;
        EXPECT_EQ(prizes + house, stakes);
        ASSERT_GT(winners, 0);
        EXPECT_LE(prizes, pool);
        // Sharing among k winners leaves at most k - 1 gems over. If three shared 19000 equally,
        // each would get 6333 and 1 would remain, which is less than 3.
        EXPECT_LT(pool - prizes, winners);  // only the indivisible part of a shared pool is kept
        EXPECT_EQ(house, stakes - pool + (pool - prizes));
    }

    std::filesystem::path dir;
    std::unique_ptr<Process> server;
    std::string httpPort, gamePort;
};

TEST_F(ArenaBots, FourBotsFillAGroupAndFinishAMatchSettledToTheTable) {
    Serve(60);  // a full group starts without waiting
    const auto runs = Bots(4, "four");
    CheckSettled(runs);
}

TEST_F(ArenaBots, TwoBotsAloneGetATwoPlayerMatchWhenTheWaitEnds) {
    // Two bots do not fill a group, so the match can start only when these 4 seconds are over.
    // Both have to be in the queue by then.
    Serve(4);
    const auto runs = Bots(2, "two");
    CheckSettled(runs);
}

TEST_F(ArenaBots, LeavingTheQueueGivesTheStakeBack) {
    Serve(60);
    const auto script = dir / "leave.bot";
    // The bot leaves only after arena_queue has come, so that there is a stake to give back. It
    // then waits for arena_left and for the join button before it ends, so the refund is looked up
    // after the server has answered.
    std::ofstream(script) << "wait QuickLoginButton 30\npress QuickLoginButton\nwaitevent lobby 30\nwaitevent balance 30\n"
                             "waitevent checkin_state 30\npressif GIFTS_CLOSE\n"
                             "enterroom arena 5000 30\nwaitevent arena_queue 30\nwait Out_Arena\npress Out_Arena\n"
                             "waitevent arena_left 30\nwait JoinRoomArena 10\ngoal\n";
    const BotRun run = Bot(script.string(), "leaver");
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const Stakes s = StakesOf(run.User());
    EXPECT_EQ(s.held, 5000);
    EXPECT_EQ(s.refunded, 5000);
    EXPECT_EQ(s.gem, 10000);  // the starting gems, whole again
}

TEST_F(ArenaBots, ABotKilledInTheMatchStopsNothingAndItsStakeIsSettled) {
    Serve(4);
    // The victim is run by hand instead of through Bot, because its lines must be read while it
    // plays to find the moment to kill it.
    Process victim(FINSHOT_CLI, Args("arena", "victim"), (dir / "victim.err").string());
    std::vector<BotRun> others(2);
    std::thread a([&] { others[0] = Bot("arena", "stay0"); });
    std::thread b([&] { others[1] = Bot("arena", "stay1"); });
    std::string victimUser;
    // The user name passes by on the way to the run phase and is kept here, as the killed process
    // can no longer be asked for it.
    while (auto line = victim.ReadLine(60s)) {
        const Json e = BotLine(*line);
        if (e.value("event", "") == "signed_in") victimUser = e.value("user", "");
        if (e.value("event", "") == "arena_phase" && e.value("name", "") == "BotRun") break;
    }
    victim.Signal(SIGKILL);
    victim.Wait(5s);
    // Both threads are joined before the first ASSERT: returning from the test with a joinable
    // std::thread would terminate the whole program.
    a.join();
    b.join();
    for (const BotRun& run : others) {
        ASSERT_EQ(run.exitCode, 0) << run.Dump();
        ASSERT_TRUE(run.First("arena_result")) << run.Dump();
        EXPECT_EQ((*run.First("arena_result"))["players"], 3);  // the victim is still on the board
    }
    ASSERT_FALSE(victimUser.empty());
    const Stakes s = StakesOf(victimUser);
    EXPECT_EQ(s.held, 5000);
    EXPECT_EQ(s.refunded, 0);
    const Stakes x = StakesOf(others[0].User()), y = StakesOf(others[1].User());
    const std::int64_t prizes = s.prize + x.prize + y.prize;
    EXPECT_GT(prizes, 0);
    // 95 percent of three stakes is 14250, the most that the three prizes can add up to.
    EXPECT_LE(prizes, 5000 * 285 / 100);
}

// The server killed (or stopped) while four bots queue and play: after a restart every
// stake is back or settled with its match, once.
TEST_F(ArenaBots, StakesSurviveTheServerKilledOrStoppedInEveryPhase) {
    struct Round {
        const char* phase;  // as the match record has it
        int signal;
    };
    for (const Round round : {Round{"find", SIGKILL}, Round{"prepare", SIGKILL}, Round{"run", SIGKILL}, Round{"find", SIGTERM},
                              Round{"prepare", SIGTERM}, Round{"run", SIGTERM}}) {
        SCOPED_TRACE(std::string(round.phase) + (round.signal == SIGKILL ? " killed" : " stopped"));
        // Two bots wait in a group that never fills; four fill one that plays.
        const bool find = std::string(round.phase) == "find";
        // For "find" the wait is 600 s, so two bots stay queued until the signal. The run phase is
        // also 600 s long, so a match cannot finish between being seen and being hit.
        Serve(find ? 600 : 60, 600);
        std::vector<std::unique_ptr<Process>> bots;
        for (int i = 0; i < (find ? 2 : 4); ++i) {
            // The rounds share one database. Phase, signal and index in the name give each round
            // devices not used before, so no bot comes back to an earlier round's account.
            const std::string device = std::string("crash-") + round.phase + "-" + std::to_string(round.signal) + "-" + std::to_string(i);
            bots.push_back(std::make_unique<Process>(FINSHOT_CLI, Args("arena", device), (dir / ("bot-" + device + ".err")).string()));
        }
        const std::string held = find ? "2" : "4";
        bool reached = false;
        for (int i = 0; i < 6000 && !reached; ++i) {
            // Counts the held players of open matches in this phase; the signal waits until every
            // bot of the round is among them. Sql returns text, so the expected number is text as
            // well.
            reached = Sql(std::string("SELECT COUNT(*) FROM arena_matches m JOIN arena_players p ON p.match_id = m.id "
                                      "WHERE m.closed_at IS NULL AND p.state = 'held' AND m.phase = '") +
                          round.phase + "'") == held;
            if (!reached) std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(reached) << "no match reached " << round.phase;
        server->Signal(round.signal);
        server->Wait(30s);
        for (auto& bot : bots) bot->Signal(SIGKILL);
        // After SIGTERM the server had the chance to close its matches itself, so the books must
        // balance before a restart could mend them. After SIGKILL only the restarted server can do
        // that.
        if (round.signal == SIGTERM) CheckEveryHoldClosedOnce();  // before any restart
        RestartAndCheckEveryHoldClosedOnce();
    }
}

// kill -9 at random moments while four bots queue, play and settle; FINSHOT_CRASH_ROUNDS
// sets how many rounds (3 by default).
TEST_F(ArenaBots, StakesSurviveTheServerKilledAtRandomMoments) {
    const char* env = std::getenv("FINSHOT_CRASH_ROUNDS");
    // Text that is no number makes atoi return 0, and max raises that to one round.
    const int rounds = env ? std::max(1, std::atoi(env)) : 3;
    std::mt19937 rng(std::random_device{}());
    std::int64_t refunded = 0, settled = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Find 3 s, prepare 2 s and run 3 s add up to 8 s, so the delay of 0 to 9 s drawn below
        // can hit any of the phases.
        Serve(3, 3);
        std::vector<std::unique_ptr<Process>> bots;
        for (int i = 0; i < 4; ++i) {
            const std::string device = "random-" + std::to_string(round) + "-" + std::to_string(i);
            bots.push_back(std::make_unique<Process>(FINSHOT_CLI, Args("arena", device), (dir / ("bot-" + device + ".err")).string()));
        }
        // Anywhere from signing in to well after a settlement.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 9000)(rng)));
        server->Signal(SIGKILL);
        server->Wait(30s);
        for (auto& bot : bots) bot->Signal(SIGKILL);
        RestartAndCheckEveryHoldClosedOnce();
    }
    // The database outlives the rounds, so these totals cover all of them. It is read from the
    // file, as the last check has already stopped the server.
    refunded = std::stoll(Sql("SELECT COUNT(*) FROM arena_players WHERE state = 'refunded'"));
    settled = std::stoll(Sql("SELECT COUNT(*) FROM arena_players WHERE state = 'settled'"));
    std::printf("%d kill -9 rounds: %lld stakes refunded, %lld settled, none held\n", rounds, static_cast<long long>(refunded),
                static_cast<long long>(settled));
}

}  // namespace
}  // namespace finshot::e2e
