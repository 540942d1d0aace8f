// Two game servers (`finshot serve`, two processes) on one PostgreSQL (the test run's
// throw-away server), with the real client (`finshot bot`) on both: the directory lists
// both, a ticker reaches both, a second sign-in on the other server drops the first, and
// the shared jackpot pool is paid once while both servers' rooms fire at it.
#include "server/store/PgStorage.h"
#include "server/store/Pq.h"
#include "tests/e2e/BotLines.h"
#include "tests/e2e/Process.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SourceTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <unistd.h>

namespace finshot::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
namespace http = boost::beast::http;

std::string HttpGet(const std::string& port, const std::string& target) {
    return finshot::test::LoopbackHttp(static_cast<std::uint16_t>(std::stoi(port)), target).body();
}

struct Node {
    std::unique_ptr<Process> process;
    std::string httpPort, gamePort;
};

// A bot whose event lines are read as they come.
class LiveBot {
public:
    LiveBot(const std::vector<std::string>& args, const std::string& err) : process_(FINSHOT_CLI, args, err) {}
    // Reads until an event of that name (true) or the end of output / the time (false).
    bool WaitFor(const std::string& event, std::chrono::seconds timeout = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (std::size_t i = checked_; i < events.size(); ++i)
            if (events[i].value("event", "") == event) return (checked_ = i + 1, true);
        checked_ = events.size();
        while (std::chrono::steady_clock::now() < deadline) {
            auto line = process_.ReadLine(1s);
            if (!line) {
                if (ended_) return false;
                continue;
            }
            const auto j = BotLine(*line);
            if (j.is_discarded()) continue;
            events.push_back(j);
            checked_ = events.size();
            if (j.value("event", "") == event) return true;
        }
        return false;
    }
    std::vector<Json> All(const std::string& event) const {
        std::vector<Json> out;
        for (const auto& e : events)
            if (e.value("event", "") == event) out.push_back(e);
        return out;
    }
    int Finish(bool interrupt = false) {
        if (interrupt) process_.Signal(SIGINT);
        for (const auto& line : process_.ReadAll(30s)) {
            const auto j = BotLine(line);
            if (!j.is_discarded()) events.push_back(j);
        }
        ended_ = true;
        return process_.Wait(10s);
    }
    std::string Dump() const {
        std::string text;
        for (const auto& e : events) text += e.dump() + "\n";
        return text;
    }
    std::vector<Json> events;

private:
    Process process_;
    std::size_t checked_ = 0;
    bool ended_ = false;
};

class TwoNodes : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("finshot-two-nodes-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db.emplace(test::PostgresServer::Shared().CreateDatabase());
        // Only the jackpot fish swims in coin rooms, and a strike on it always wins the pool.
        std::filesystem::copy(test::ServerData(), dir / "data",
                              std::filesystem::copy_options::recursive);
        Json fish = Json::parse(std::ifstream(dir / "data/fish.json"));
        ASSERT_TRUE(fish["list"].is_array());
        for (auto& kind : fish["list"]) {
            if (kind["type"] == "jackpot") continue;
            Json rooms = Json::array();
            for (const auto& room : kind["rooms"])
                if (room != "coin") rooms.push_back(room);
            kind["rooms"] = rooms.empty() ? Json::array({"gem"}) : rooms;
        }
        std::ofstream(dir / "data/fish.json") << fish.dump(1);
        std::ofstream(dir / "serve.conf") << "store.url = " << db->Url() << "\n"
                                          << "cluster.heartbeat_ms = 200\n"
                                          << "cluster.node_timeout_ms = 2000\n"
                                          << "game.jackpot_kill_chance = 1\n";
    }
    void TearDown() override {
        for (auto& n : nodes) n.process.reset();
        db.reset();
        std::filesystem::remove_all(dir);
    }

    void StartNode() {
        Node node;
        const std::string name = "serve" + std::to_string(nodes.size());
        node.process = std::make_unique<Process>(
            FINSHOT_CLI,
            std::vector<std::string>{"serve", "--http-port", "0", "--game-port", "0", "--ws-port", "0", "--config",
                                     (dir / "serve.conf").string(), "--data", (dir / "data").string()},
            (dir / (name + ".err")).string());
        const std::regex httpLine(R"(HTTP API\s+http://127\.0\.0\.1:(\d+)/)"), gameLine(R"(game server\s+tcp://127\.0\.0\.1:(\d+))");
        while (auto line = node.process->ReadLine(20s)) {
            std::smatch m;
            if (std::regex_search(*line, m, httpLine)) node.httpPort = m[1];
            if (std::regex_search(*line, m, gameLine)) node.gamePort = m[1];
            if (line->rfind("ready", 0) == 0) break;
        }
        ASSERT_FALSE(node.httpPort.empty() || node.gamePort.empty()) << "node " << nodes.size() << " printed no listeners";
        nodes.push_back(std::move(node));
    }

    std::vector<std::string> BotArgs(const Node& node, const std::string& script, const std::string& device,
                                     const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"bot", "--host", "127.0.0.1", "--http-port", node.httpPort, "--game-port", node.gamePort,
                                      "--device-id", device, "--script", script,
                                      "--settings", (dir / ("bot-" + device + ".json")).string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::unique_ptr<LiveBot> Bot(const Node& node, const std::string& script, const std::string& device,
                                 const std::vector<std::string>& more = {}) {
        return std::make_unique<LiveBot>(BotArgs(node, script, device, more), (dir / ("bot-" + device + ".err")).string());
    }
    std::string Script(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    int Admin(const std::vector<std::string>& args) {
        std::vector<std::string> all{"admin"};
        all.insert(all.end(), args.begin(), args.end());
        Process admin(FINSHOT_CLI, all, (dir / "admin.err").string());
        admin.ReadAll(20s);
        return admin.Wait(10s);
    }

    std::filesystem::path dir;
    std::optional<test::TestDatabase> db;
    std::vector<Node> nodes;
};

const char* kLobbyThenTicker = R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent ticker 60
goal
watch 60
)";

TEST_F(TwoNodes, PlayersOnBothServersShareTickersSignInsAndTheJackpot) {
    StartNode();
    StartNode();
    ASSERT_EQ(nodes.size(), 2u);

    // The directory of either server lists both.
    std::set<std::string> listed;
    for (int i = 0; i < 100 && listed.size() < 2; ++i) {
        listed.clear();
        const auto directory = Json::parse(HttpGet(nodes[1].httpPort, "/API_Brisca-1/webresources/directory"), nullptr, false);
        if (directory.is_object())
            for (const auto& n : directory["nodes"]) listed.insert(std::to_string(n["game_port"].get<int>()));
        if (listed.size() < 2) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(listed, (std::set<std::string>{nodes[0].gamePort, nodes[1].gamePort}));

    // A jackpot pool stored once is what the lobbies of both servers show.
    constexpr std::int64_t kSeed = 100000;
    {
        server::PgOptions store;
        store.url = db->Url();
        server::PgStorage storage(store);
        ASSERT_TRUE(storage.AddToJackpotPool("gold", kSeed));
    }

    // A client given only the address of one server's API plays on one of the two.
    {
        std::vector<std::string> args{"bot", "--host", "127.0.0.1", "--http-port", nodes[0].httpPort, "--device-id",
                                      "device-pick", "--script", "quick-login", "--seconds", "0",
                                      "--settings", (dir / "bot-device-pick.json").string()};
        LiveBot pick(args, (dir / "bot-device-pick.err").string());
        EXPECT_EQ(pick.Finish(), 0) << pick.Dump();
        EXPECT_FALSE(pick.All("lobby").empty()) << pick.Dump();
    }

    // A player on each server; an operator ticker reaches both.
    const std::string tickerScript = Script("ticker.bot", kLobbyThenTicker);
    auto first = Bot(nodes[0], tickerScript, "device-first");
    auto other = Bot(nodes[1], tickerScript, "device-other");
    ASSERT_TRUE(first->WaitFor("lobby")) << first->Dump();
    ASSERT_TRUE(other->WaitFor("lobby")) << other->Dump();
    for (LiveBot* bot : {first.get(), other.get()}) {
        ASSERT_TRUE(bot->WaitFor("jackpot")) << bot->Dump();
        EXPECT_EQ(bot->All("jackpot").back()["gold"], kSeed) << bot->Dump();
    }
    ASSERT_EQ(Admin({"ticker", "Two servers, one ticker", "--config", (dir / "serve.conf").string()}), 0);
    for (LiveBot* bot : {first.get(), other.get()}) {
        ASSERT_TRUE(bot->WaitFor("ticker")) << bot->Dump();
        EXPECT_EQ(bot->All("ticker").back()["text"], "Two servers, one ticker");
    }

    // The first player's device signs in on the other server: the first session is dropped
    // with the same reason as on one server.
    auto again = Bot(nodes[1], "quick-login", "device-first", {"--seconds", "0"});
    EXPECT_EQ(again->Finish(), 0) << again->Dump();
    ASSERT_TRUE(first->WaitFor("message", 30s)) << first->Dump();
    EXPECT_EQ(first->All("message").back()["text"], "Your account has signed in on another device.");
    EXPECT_EQ(first->Finish(true), 0) << first->Dump();
    EXPECT_TRUE(other->All("message").empty()) << other->Dump();

    // Both servers' rooms fire at jackpot fish that always pay: the seeded pool goes to one
    // winner only, and every gem paid from the pools was put in by a shot or the seed.
    auto shooterA = Bot(nodes[0], "coin-room", "device-shoot-a", {"--seconds", "15"});
    auto shooterB = Bot(nodes[1], "coin-room", "device-shoot-b", {"--seconds", "15"});
    EXPECT_EQ(shooterA->Finish(), 0) << shooterA->Dump();
    EXPECT_EQ(shooterB->Finish(), 0) << shooterB->Dump();
    // The player idling in the other lobby was pushed the emptied pool of a win (whichever
    // server it happened on), besides the seeded figure after its sign-in.
    EXPECT_EQ(other->Finish(true), 0) << other->Dump();
    std::vector<std::int64_t> goldPushes;
    for (const auto& e : other->All("jackpot_push"))
        if (e["kind"] == "gold") goldPushes.push_back(e["value"].get<std::int64_t>());
    ASSERT_FALSE(goldPushes.empty()) << other->Dump();
    EXPECT_EQ(goldPushes.front(), kSeed);
    EXPECT_TRUE(std::any_of(goldPushes.begin() + 1, goldPushes.end(), [&](std::int64_t v) { return v < kSeed; }))
        << other->Dump();
    server::pq::Connection sql(db->Url());
    const auto wins = sql.Exec(
        "SELECT count(*) FILTER (WHERE amount >= $1), count(*), COALESCE(sum(amount), 0)::bigint FROM jackpot_wins "
        "WHERE kind = 'gold'", {kSeed});
    const std::int64_t pool = sql.Exec("SELECT COALESCE(sum(value), 0)::bigint FROM jackpot_pools WHERE kind = 'gold'").Int();
    const std::int64_t fired = sql.Exec("SELECT COALESCE(-sum(delta), 0)::bigint FROM ledger WHERE reason = 'shot'").Int();
    const std::int64_t paidInLedger =
        sql.Exec("SELECT COALESCE(sum(delta), 0)::bigint FROM ledger WHERE reason = 'jackpot'").Int();
    EXPECT_EQ(wins.Int(0, 0), 1) << "the seeded pool is paid exactly once";
    EXPECT_EQ(paidInLedger, wins.Int(0, 2)) << "every win is credited, once";
    EXPECT_GT(fired, 0);
    // What the pools paid and still hold came from the seed and the bets (a share of each
    // shot, and strikes on the jackpot fish): a second payment of the seed could not fit.
    const std::int64_t total = wins.Int(0, 2) + pool;
    EXPECT_GE(total, kSeed);
    EXPECT_LE(total, kSeed + fired) << wins.Int(0, 1) << " wins, pool " << pool << ", fired " << fired;
    // Both servers' rooms fed the one pool.
    EXPECT_EQ(sql.Exec("SELECT count(DISTINCT account_id) FROM ledger WHERE reason = 'shot'").Int(), 2);

    // A server that stops leaves the directory at once.
    nodes[1].process->Signal(SIGTERM);
    EXPECT_EQ(nodes[1].process->Wait(20s), 0);
    const auto directory = Json::parse(HttpGet(nodes[0].httpPort, "/API_Brisca-1/webresources/directory"), nullptr, false);
    ASSERT_TRUE(directory.is_object());
    ASSERT_EQ(directory["nodes"].size(), 1u) << directory.dump();
    EXPECT_EQ(std::to_string(directory["nodes"][0]["game_port"].get<int>()), nodes[0].gamePort);
}

}  // namespace
}  // namespace finshot::e2e
