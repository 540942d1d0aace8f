// Missions, daily check-in and VIP end to end: `finshot bot` against `finshot serve` on
// loopback, checked against what the server stored.
#include "server/data/CatalogueSet.h"
#include "server/store/Sqlite.h"
#include "tests/e2e/BotLines.h"
#include "tests/e2e/Process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace finshot::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// One finished bot run: its exit code and the printed events in print order. -1 is both the
// starting value of exitCode and what Process::Wait returns for a child it had to kill, so a check
// for 0 catches a hung bot too.
struct BotLines {
    int exitCode = -1;
    std::vector<Json> events;
    // Copies the matching events in print order, so front() is the earliest and back() the latest.
    // An event without an "event" field compares as "". No match gives an empty vector, on which
    // front(), back() and [0] are undefined.
    std::vector<Json> All(const std::string& name) const {
        std::vector<Json> out;
        for (const auto& e : events)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
    // Text for failure messages. The shot and bullet events are left out of the text only; All
    // still finds them in `events`.
    std::string Dump() const {
        std::string text;
        for (const auto& e : events)
            if (e.value("event", "") != "shot" && e.value("event", "") != "bullet") text += e.dump() + "\n";
        return text;
    }
    // The account name of the first sign-in, which LedgerRows and QuestProgress take to find the
    // account; empty when the run never signed in.
    std::string User() const {
        auto s = All("signed_in");
        return s.empty() ? std::string() : s.front().value("user", "");
    }
};

class ProgressionEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts up through the whole test process, so with the pid each test gets a directory of
        // its own: the first ends in "-0", the next in "-1".
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("finshot-e2e-progress-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The server has to end first: destroying the Process kills a child that still runs, so
        // nothing writes into the directory while it is being removed.
        server.reset();
        std::filesystem::remove_all(dir);
    }

    // `settings` are lines of the server's settings file.
    void StartServer(const std::string& settings = "", const std::filesystem::path& data = {}) {
        // Ends a running server before the new one opens the same server.db. The database path
        // does not change within a test, so a second call is a restart on the data already stored.
        server.reset();
        const auto config = dir / "serve.conf";
        std::ofstream(config) << settings;
        // Port 0 lets the system pick free ports, so the real numbers have to be read back from
        // the server's output.
        std::vector<std::string> args{"serve", "--http-port", "0", "--game-port", "0", "--ws-port", "0",
                                      "--db", (dir / "server.db").string(), "--config", config.string()};
        if (!data.empty()) args.insert(args.end(), {"--data", data.string()});
        server = std::make_unique<Process>(FINSHOT_CLI, args, (dir / "serve.err").string());
        // Ports of an earlier server must not survive a restart, or the check at the end would
        // pass on old numbers when the new server prints none.
        httpPort.clear();
        gamePort.clear();
        const std::regex http(R"(HTTP API\s+http://127\.0\.0\.1:(\d+)/)"), game(R"(game server\s+tcp://127\.0\.0\.1:(\d+))");
        // The 10 s apply to each line, not to the whole start. The loop ends at a line that begins
        // with "ready", at closed output or at a timeout; in the last two cases a port may still
        // be empty.
        while (auto line = server->ReadLine(10s)) {
            std::smatch m;
            if (std::regex_search(*line, m, http)) httpPort = m[1];
            if (std::regex_search(*line, m, game)) gamePort = m[1];
            if (line->rfind("ready", 0) == 0) break;
        }
        ASSERT_FALSE(httpPort.empty() || gamePort.empty()) << "the server printed no listeners";
    }

    // Runs the bot to its end. `limit` bounds the reading of its output, after which Wait allows
    // 10 s more before the child is killed. Settings and error files are named after the device
    // id, so a second run with the same id is handed the same settings file.
    BotLines Bot(const std::string& script, const std::string& deviceId, std::chrono::seconds limit = 60s) {
        Process bot(FINSHOT_CLI,
                    {"bot", "--host", "127.0.0.1", "--http-port", httpPort, "--game-port", gamePort, "--device-id", deviceId,
                     "--script", script, "--settings", (dir / ("bot-" + deviceId + ".json")).string()},
                    (dir / ("bot-" + deviceId + ".err")).string());
        BotLines run;
        for (const auto& line : bot.ReadAll(limit)) {
            auto j = BotLine(line);
            // BotLine gives a discarded value for text that is not JSON, and value() in All and
            // Dump would throw on one.
            if (!j.is_discarded()) run.events.push_back(std::move(j));
        }
        run.exitCode = bot.Wait(10s);
        return run;
    }

    std::string ScriptFile(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a bot is started with the path.
        std::ofstream(path) << text;
        return path.string();
    }

    // Ledger rows of one reason for the account of `user`: count and sum.
    std::pair<std::int64_t, std::int64_t> LedgerRows(const std::string& user, const std::string& reason) {
        server::sqlite::Connection c((dir / "server.db").string(), 5000);
        // SUM over no rows is NULL, which COALESCE turns into 0, so a user without rows of this
        // reason gives {0, 0}, not an error.
        auto q = c.Prepare(
            "SELECT COUNT(*), COALESCE(SUM(delta), 0) FROM ledger JOIN accounts ON accounts.id = ledger.account_id "
            "WHERE accounts.user_name = ?1 AND reason = ?2");
        q.Bind(1, user).Bind(2, reason);
        if (!q.Step()) return {-1, -1};
        return {q.Int(0), q.Int(1)};
    }

    // The server's count of a mission for the account of `user`; -1 without a row.
    std::int64_t QuestProgress(const std::string& user, const std::string& quest) {
        server::sqlite::Connection c((dir / "server.db").string(), 5000);
        auto q = c.Prepare(
            "SELECT progress FROM quests JOIN accounts ON accounts.id = quests.account_id "
            "WHERE accounts.user_name = ?1 AND quest_id = ?2");
        q.Bind(1, user).Bind(2, quest);
        return q.Step() ? q.Int(0) : -1;
    }

    std::filesystem::path dir;
    std::unique_ptr<Process> server;
    std::string httpPort, gamePort;
};

TEST_F(ProgressionEndToEnd, AKillMissionIsCountedByTheServerClaimedOnceAndNotByAForgedUpload) {
    // The shipped catalogue with short missions of the commonest coin-room fish, and gems
    // enough that the room's fire never stops before one of them is caught twice.
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    std::filesystem::copy(server::CatalogueSet::DefaultDir(), data, std::filesystem::copy_options::recursive);
    // Replaces the mission list in the copy only. The number that ends `requiment` is the goal:
    // canho_2 asks for two catches of type canho, quest_3 for three claims of other missions.
    std::ofstream(data / "quests.json", std::ios::trunc) << R"({"list": [
 {"id": "canho_1", "content": "Catch 2 Minnows", "requiment": "canho_2", "reward": 2000, "reward_type": "gem"},
 {"id": "cavangnho_1", "content": "Catch 2 Goldfish", "requiment": "cavangnho_2", "reward": 2500, "reward_type": "gem"},
 {"id": "cachuon_1", "content": "Catch 2 Flying Fish", "requiment": "cachuon_2", "reward": 3000, "reward_type": "gem"},
 {"id": "caxanh_1", "content": "Catch 2 Blue Tangs", "requiment": "caxanh_2", "reward": 2000, "reward_type": "gem"},
 {"id": "canoc_1", "content": "Catch 2 Pufferfish", "requiment": "canoc_2", "reward": 2000, "reward_type": "gem"},
 {"id": "saobien_1", "content": "Catch 2 Starfish", "requiment": "saobien_2", "reward": 2000, "reward_type": "gem"},
 {"id": "quest", "content": "Complete 3 other missions", "requiment": "quest_3", "reward": 8000, "reward_type": "gem"}
]})";
    StartServer("server.starting_gems = 10000000\n", data);
    const BotLines run = Bot("missions", "device-missions", 180s);
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const std::string user = run.User();

    // The forged upload came first and was refused.
    const auto messages = run.All("message");
    // The order of messages matters: the first must refuse the forged upload and the last, checked
    // at the end of the test, the second claim. Others may come between them.
    ASSERT_FALSE(messages.empty()) << run.Dump();
    EXPECT_EQ(messages.front()["text"], "This mission is not complete yet.");

    const auto claimed = run.All("mission_claimed");
    ASSERT_EQ(claimed.size(), 1u) << run.Dump();
    // Which mission gets claimed depends on the fish the run catches, so the id is taken from the
    // event and used in the lookups below.
    const std::string id = claimed[0]["id"];
    // What the client showed for the claimed mission is what the server counted.
    int shown = -1, goal = 0;
    // Later events overwrite earlier ones, so the last state shown counts. Without an event for
    // this id, -1 and 0 remain and the comparison fails.
    for (const auto& m : run.All("mission"))
        if (m["id"] == id) {
            shown = m["progress"];
            goal = m["goal"];
        }
    EXPECT_EQ(shown, goal) << run.Dump();
    EXPECT_EQ(QuestProgress(user, id), shown);
    // Only kills count: the forged mission has no more than the fish the room saw die.
    std::int64_t minnows = 0;
    for (const auto& k : run.All("kill"))
        if (k["shooter"] == user && k["type"] == "canho") ++minnows;
    // An upper bound: a stored 2 passes after five minnow kills and fails after one. A missing row
    // gives -1 and passes as well.
    EXPECT_LE(QuestProgress(user, "canho_1"), std::max<std::int64_t>(minnows, 0)) << run.Dump();
    // A claim of a mission other than "quest" counts one for "quest", on both sides.
    EXPECT_EQ(QuestProgress(user, "quest"), 1);

    // Paid once: one ledger row, the reward, and the balance the client showed.
    const auto [rows, paid] = LedgerRows(user, "mission");
    // A second payment would show here: a reward of 2000 paid twice gives 2 rows and a sum of
    // 4000.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(paid, claimed[0]["gems"].get<std::int64_t>());
    EXPECT_EQ(messages.back()["text"], "You have already claimed this mission.") << run.Dump();
}

TEST_F(ProgressionEndToEnd, CheckInPaysDayOneOnceAndDayTwoWhenTheServerClockMovesADay) {
    StartServer();
    const BotLines first = Bot("daily", "device-daily");
    ASSERT_EQ(first.exitCode, 0) << first.Dump();
    const auto states = first.All("checkin_state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["day"], 1);
    EXPECT_EQ(states[0]["checked"], false);
    const auto granted = first.All("checkin");
    ASSERT_EQ(granted.size(), 1u) << first.Dump();
    EXPECT_EQ(granted[0]["day"], 1);
    EXPECT_EQ(granted[0]["gems"], 1000);
    EXPECT_EQ(first.All("message").back()["text"], "You have already checked in today. Come back tomorrow!");
    const std::string user = first.User();
    // One row of 1000 shows that the refused second check-in left nothing in the ledger.
    EXPECT_EQ(LedgerRows(user, "checkin"), (std::pair<std::int64_t, std::int64_t>{1, 1000}));

    // The same server data on a clock one day on: the cycle moves to day 2.
    StartServer("server.clock_shift = 86400\n");
    // The shift is 86400 seconds, one day. The same device id signs in to the same account, so
    // this run continues the cycle begun above.
    const BotLines second = Bot("daily", "device-daily");
    ASSERT_EQ(second.exitCode, 0) << second.Dump();
    EXPECT_EQ(second.User(), user);
    ASSERT_EQ(second.All("checkin").size(), 1u) << second.Dump();
    EXPECT_EQ(second.All("checkin")[0]["day"], 2);
    EXPECT_EQ(second.All("checkin")[0]["gems"], 2000);
    // 1000 for day one and 2000 for day two make 3000 in two rows, so the refused repeat of this
    // run paid nothing either.
    EXPECT_EQ(LedgerRows(user, "checkin"), (std::pair<std::int64_t, std::int64_t>{2, 3000}));
}

TEST_F(ProgressionEndToEnd, VipPointsMoveTheLevelThePanelAndTheRoomsVipGuns) {
    // Both runs below use this script and should differ at its last press: at VIP level 2 GunVip1
    // can be pressed and the goal is reached, without points the script stops there with an error.
    const std::string script = ScriptFile("vip.bot", R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent news 30
pressif CloseEvent
waitevent checkin_state 30
pressif GIFTS_CLOSE
wait VIP_OPEN 10
press VIP_OPEN
waittext "more VIP gems to the next level" 10
wait VIP_CLOSE 5
press VIP_CLOSE
enterroom coin 100 30
waitevent room_entered 30
wait GunVipButton 10
press GunVipButton
wait GunVip1 10
press GunVip1
goal
)");
    // 100000 points: level 2 of the shipped table, which unlocks the first VIP gun.
    StartServer("game.test_vip_points = 100000\n");
    const BotLines vip = Bot(script, "device-vip");
    ASSERT_EQ(vip.exitCode, 0) << vip.Dump();
    const auto levels = vip.All("vip");
    ASSERT_FALSE(levels.empty()) << vip.Dump();
    EXPECT_EQ(levels.back()["level"], 2);
    EXPECT_EQ(levels.back()["points"], 100000);

    // Without points the same gun button does not press.
    StartServer();
    // A new device id gives a new account on the kept database, and the restart has rewritten
    // serve.conf without the test points.
    const BotLines plain = Bot(script, "device-plain");
    EXPECT_NE(plain.exitCode, 0);
    const auto errors = plain.All("error");
    ASSERT_FALSE(errors.empty()) << plain.Dump();
    // A non-zero exit could have another cause, so the error must name the button as well.
    EXPECT_NE(errors.back()["reason"].get<std::string>().find("GunVip1"), std::string::npos) << plain.Dump();
}

}  // namespace
}  // namespace finshot::e2e
