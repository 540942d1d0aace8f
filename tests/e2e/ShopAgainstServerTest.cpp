// The shop, gift codes, rewarded ads and reminders end to end: `finshot bot` against
// `finshot serve` on loopback, and, where a test plays a forger or replays a report the UI
// never sends twice, the bot and the server in one process.
#include "client/bot/Bot.h"
#include "client/lobby/AdsManager.h"
#include "client/lobby/Shop.h"
#include "client/net/SFSManager.h"
#include "platform/config/Settings.h"
#include "platform/crypto/Base64.h"
#include "platform/store/StoreKeys.h"
#include "server/host/ReferenceServer.h"
#include "server/store/Sqlite.h"
#include "tests/e2e/BotLines.h"
#include "tests/e2e/Process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace finshot::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// One bot run: its exit code, -1 until the run has ended, and its events in print order.
struct Lines {
    int exitCode = -1;
    std::vector<Json> events;
    std::vector<Json> All(const std::string& name) const {
        std::vector<Json> out;
        for (const auto& e : events)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
    // Gives nothing when the event was not printed, so a test can assert its absence as well as
    // read its fields. Later events of the same name are ignored.
    std::optional<Json> First(const std::string& name) const {
        auto all = All(name);
        return all.empty() ? std::nullopt : std::optional<Json>(all.front());
    }
    std::string Dump() const {
        std::string text;
        for (const auto& e : events) text += e.dump() + "\n";
        return text;
    }
};

// What the server's ledger holds for one player.
struct Account {
    // -1 marks an account that was not found, which a real balance of 0 must not be confused with.
    // The three counts below are numbers of ledger rows, not sums of gems.
    std::int64_t gem = -1, vipPoints = -1;
    std::int64_t purchases = 0, gifts = 0, ads = 0;
};

// Reads the balance and the id from the account row, then counts that id's ledger rows by reason.
// A reason without rows forms no group, so its count stays 0; reasons other than the three named
// here are skipped.
Account AccountOf(const std::filesystem::path& db, const std::string& user) {
    server::sqlite::Connection c(db.string(), 5000);
    Account a;
    auto row = c.Prepare("SELECT id, gem, vip_points FROM accounts WHERE user_name = ?1");
    row.Bind(1, user);
    if (!row.Step()) return a;
    const std::int64_t id = row.Int(0);
    a.gem = row.Int(1);
    a.vipPoints = row.Int(2);
    auto rows = c.Prepare("SELECT reason, COUNT(*) FROM ledger WHERE account_id = ?1 GROUP BY reason");
    rows.Bind(1, id);
    while (rows.Step()) {
        const std::string reason = rows.Text(0);
        if (reason == "purchase") a.purchases = rows.Int(1);
        if (reason == "giftcode") a.gifts = rows.Int(1);
        if (reason == "ad_reward") a.ads = rows.Int(1);
    }
    return a;
}

class ShopEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("finshot-e2e-shop-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Pid and test name can repeat, for instance when a test is run several times in one
        // process, so leftovers are cleared before the database and keys are made.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The store's pair of this run: the bot signs with one half, the server checks with the other.
        storeKey = dir / "store-key.pem";
        // The directory was just emptied, so this makes a new key. It has to exist before the
        // public half is derived from it below.
        platform::store::LoadOrCreatePrivateKey(storeKey);
        publicKey = dir / "store-public.pem";
        std::ofstream(publicKey) << platform::store::LoadPublicKey(storeKey);
        db = dir / "server.db";
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(dir);
    }

    void StartServer() {
        ::setenv("FINSHOT_STORE_PUBLIC_KEY", publicKey.c_str(), 1);
        // The child takes its environment when it starts, so the variable is set just before this
        // line and unset right after it. Bot and admin processes started later do not inherit it.
        server = std::make_unique<Process>(FINSHOT_CLI, std::vector<std::string>{
            "serve", "--http-port", "0", "--game-port", "0", "--ws-port", "0", "--db", db.string()},
            (dir / "serve.err").string());
        ::unsetenv("FINSHOT_STORE_PUBLIC_KEY");
        const std::regex http(R"(HTTP API\s+http://127\.0\.0\.1:(\d+)/)"), game(R"(game server\s+tcp://127\.0\.0\.1:(\d+))");
        // Reads up to the line that begins with "ready", picking up on the way the ports the
        // system chose for the requested 0. Closed output or 10 s without a line also end the
        // loop.
        while (auto line = server->ReadLine(10s)) {
            std::smatch m;
            if (std::regex_search(*line, m, http)) httpPort = m[1];
            if (std::regex_search(*line, m, game)) gamePort = m[1];
            if (line->rfind("ready", 0) == 0) break;
        }
        ASSERT_FALSE(httpPort.empty() || gamePort.empty()) << "the server printed no listeners";
    }

    // Adds a gift code directly in the database file the server has open. `args` starts with the
    // code itself, followed by its options; the result is the command's exit code.
    int Admin(const std::vector<std::string>& args) {
        std::vector<std::string> all{"admin", "giftcode", "add"};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--db", db.string()});
        Process admin(FINSHOT_CLI, all, (dir / "admin.err").string());
        // The output is drained though nobody looks at it: a child that blocks on a full pipe
        // would not exit.
        admin.ReadAll(10s);
        return admin.Wait(10s);
    }

    // `more` goes to the end of the command line and carries what one test needs, such as
    // {"--var", "slot=1"} to set a variable of the script. The private store key goes to the bot,
    // which signs its receipts with it.
    Lines Bot(const std::string& script, const std::string& device, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"bot", "--host", "127.0.0.1", "--http-port", httpPort, "--game-port", gamePort,
                                      "--device-id", device, "--script", script, "--seconds", "0.5",
                                      "--store-key", storeKey.string(),
                                      "--settings", (dir / ("bot-" + device + ".json")).string()};
        args.insert(args.end(), more.begin(), more.end());
        Process bot(FINSHOT_CLI, args, (dir / ("bot-" + device + ".err")).string());
        Lines run;
        for (const auto& line : bot.ReadAll(60s)) run.events.push_back(BotLine(line));
        run.exitCode = bot.Wait(10s);
        return run;
    }

    std::string ScriptFile(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }

    static std::string UserOf(const Lines& run) {
        const auto s = run.First("signed_in");
        return s ? s->value("user", "") : std::string();
    }

    std::filesystem::path dir, storeKey, publicKey, db;
    std::unique_ptr<Process> server;
    std::string httpPort, gamePort;
};

TEST_F(ShopEndToEnd, ABuyThroughTheDialogPaysTheCataloguesGemsAndVipPointsOnTheLedger) {
    StartServer();
    // Slot 1 is the 55k pack; the in-process test below, which sets no slot, buys the 10k one.
    const Lines run = Bot("shop", "device-buy", {"--var", "slot=1"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const auto dialog = run.First("store_dialog");
    ASSERT_TRUE(dialog) << run.Dump();
    EXPECT_EQ((*dialog)["product"], "finshot.gems.55k");
    EXPECT_EQ((*dialog)["price"], "4.99$");
    const auto purchase = run.First("purchase");
    ASSERT_TRUE(purchase);
    EXPECT_EQ((*purchase)["product"], "finshot.gems.55k");
    EXPECT_EQ((*purchase)["gems"], 55000);

    const Account a = AccountOf(db, UserOf(run));
    // A new account starts with 10000 gems, so the pack brings it to 65000. The VIP points rise by
    // one for each gem bought.
    EXPECT_EQ(a.gem, 10000 + 55000);
    EXPECT_EQ(a.vipPoints, 55000);
    EXPECT_EQ(a.purchases, 1);
    EXPECT_EQ(run.All("balance").back()["gem"], a.gem) << "the lobby shows the ledger's balance";
}

TEST_F(ShopEndToEnd, ACancelledOrDeclinedPurchaseChangesNothing) {
    StartServer();
    // Each button gets its own device and so its own new account, which is why both rounds expect
    // the untouched 10000 although they share one server.
    for (const char* button : {"btnStoreCancel", "btnStoreDecline"}) {
        SCOPED_TRACE(button);
        const auto script = ScriptFile(std::string(button) + ".bot", std::string(R"(wait QuickLoginButton 30
press QuickLoginButton
waitevent lobby 30
waitevent balance 30
waitevent shop 30
wait OpenShop
press OpenShop
wait BuyItem0
press BuyItem0
wait )") + button + "\npress " + button + R"(
sleep 1
# Not stuck buying: the slot opens the dialog again.
wait BuyItem0
press BuyItem0
waitevent store_dialog 5
goal
)");
        const Lines run = Bot(script, std::string("device-") + button);
        ASSERT_EQ(run.exitCode, 0) << run.Dump();
        // Neither a payment nor a refusal may appear, since either would be the answer to a
        // purchase report.
        EXPECT_FALSE(run.First("purchase")) << run.Dump();
        EXPECT_FALSE(run.First("purchase_refused")) << "nothing is reported to the server";
        const Account a = AccountOf(db, UserOf(run));
        EXPECT_EQ(a.gem, 10000);
        EXPECT_EQ(a.purchases, 0);
    }
}

TEST_F(ShopEndToEnd, AGiftCodePaysOncePerAccountAndWrongUsedAndExpiredCodesShowTheirMessages) {
    StartServer();
    ASSERT_EQ(Admin({"SPRING24", "--gems", "1500", "--uses", "5"}), 0);
    // The exit code is the refusal: the lower-case spelling meets the code added just before.
    ASSERT_EQ(Admin({"spring24", "--gems", "1"}), 1) << "a code exists once, whatever its case";
    // 0.00001 days are 0.864 seconds, so the code has certainly expired after the two-second sleep
    // further down.
    ASSERT_EQ(Admin({"SHORT", "--gems", "100", "--days", "0.00001"}), 0);  // a second of life

    // Redeemed in another case, then again by the same account.
    const Lines twice = Bot("giftcode", "device-gift", {"--var", "code=spring24"});
    ASSERT_EQ(twice.exitCode, 0) << twice.Dump();
    const auto answers = twice.All("giftcode");
    // The script redeems the code twice in one run, so the answers come in pairs: the first pays,
    // the second is refused.
    ASSERT_EQ(answers.size(), 2u) << twice.Dump();
    EXPECT_EQ(answers[0]["result"], "ok");
    EXPECT_EQ(answers[1]["result"], "refused");
    std::vector<std::string> messages;
    for (const auto& m : twice.All("message")) messages.push_back(m["text"]);
    // The client words the gems itself, grouped as every amount on its screen.
    ASSERT_EQ(messages.size(), 2u);
    // Either a point or a comma is accepted as the grouping sign.
    EXPECT_TRUE(messages[0] == "You received 1.500 gems." || messages[0] == "You received 1,500 gems.") << messages[0];
    EXPECT_EQ(messages[1], "You have already used this code.");
    const Account a = AccountOf(db, UserOf(twice));
    EXPECT_EQ(a.gem, 10000 + 1500);
    EXPECT_EQ(a.gifts, 1);

    // Another account still may; a wrong and an expired code each say so.
    EXPECT_EQ(Bot("giftcode", "device-gift2", {"--var", "code=SPRING24"}).All("giftcode")[0]["result"], "ok");
    ::sleep(2);
    // The first element spells out the pair type, which gives the list its element type; the
    // second is converted to it.
    for (auto [code, text] : {std::pair<std::string, std::string>{"NOPE-123", "This code does not exist."},
                              {"SHORT", "This code has expired."}}) {
        // Both codes are tried from one device, so a single ledger lookup after the loop covers
        // both refusals.
        const Lines run = Bot("giftcode", "device-gift3", {"--var", "code=" + code});
        ASSERT_EQ(run.exitCode, 0) << run.Dump();
        ASSERT_TRUE(run.First("message")) << run.Dump();
        EXPECT_EQ((*run.First("message"))["text"], text);
    }
    // The extra quick-login run serves to learn the account name of device-gift3; the refused
    // codes must have left no gift row on it.
    EXPECT_EQ(AccountOf(db, UserOf(Bot("quick-login", "device-gift3"))).gifts, 0);
}

TEST_F(ShopEndToEnd, ARewardedAdWatchedToTheEndPaysTheAdvertisedGemsAndTheBotQuitsWithATeaserScheduled) {
    StartServer();
    const Lines run = Bot("ads", "device-ads");
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    const auto shown = run.First("ad_shown");
    const auto reward = run.First("ad_reward");
    ASSERT_TRUE(shown && reward) << run.Dump();
    EXPECT_EQ((*shown)["kind"], "rewarded");
    // `t` is the event's time in seconds: an ad shown at 3.0 may not be rewarded before 8.0.
    EXPECT_GE((*reward)["t"].get<double>() - (*shown)["t"].get<double>(), 5.0) << "watched to its end";
    const Account a = AccountOf(db, UserOf(run));
    EXPECT_EQ(a.ads, 1);
    // The amount comes from the event, so the check holds for whatever the ad advertises: what was
    // announced must equal what was credited.
    EXPECT_EQ(a.gem, 10000 + (*reward)["gems"].get<std::int64_t>());

    // Quitting left one teaser in the bot's persisted schedule.
    std::ifstream in(dir / "bot-device-ads.json.notifications.json");
    // Bot has waited for the process to end, so the file is no longer being written.
    std::stringstream text;
    text << in.rdbuf();
    // Parses without exceptions. A file that is absent, empty or broken gives a discarded value,
    // which the is_object check then rejects.
    const Json schedule = Json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(schedule.is_object()) << text.str();
    ASSERT_EQ(schedule["pending"].size(), 1u) << text.str();
    const std::string title = schedule["pending"][0]["title"];
    EXPECT_TRUE(title == "BOSS Mermaids" || title == "Ocean Yellow Crab" || title == "Get free GEM" ||
                title == "Mystery Gift Box")
        << title;
}

// ---------------------------------------------------------------- in one process

class InProcessShop : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("finshot-e2e-shop-inproc-" + std::to_string(::getpid()));
        // The name holds only the pid, so the tests of this class share one path one after the
        // other and each has to start by emptying it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::store::LoadOrCreatePrivateKey(dir / "store-key.pem");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs `script` against a server of its own; `onEvent` runs on the client's frame.
    Lines Run(const std::string& script, std::function<void(const Json&)> onEvent, const std::string& cap = "5",
              double seconds = 2) {
        platform::config::Settings settings;
        server::DeclareServerSettings(settings);
        settings.Set("api.port", "0");
        settings.Set("game.port", "0");
        settings.Set("game.ws_port", "0");
        settings.Set("server.db", (dir / "server.db").string());
        // Both sides get the same key file, so the server checks receipts against the key the bot
        // signs with.
        settings.Set("store.public_key", (dir / "store-key.pem").string());
        settings.Set("game.ad_daily_cap", cap);
        // The server is built from the settings, so they must be complete here. Its ports are
        // known only afterwards, which is why the bot's options follow.
        server::ReferenceServer host(server::OptionsFromSettings(settings), settings);
        bot::BotOptions options;
        options.httpPort = host.HttpPort();
        options.gamePort = host.GamePort();
        options.deviceId = "device-inproc";
        options.script = script;
        options.seconds = seconds;
        options.storeKey = dir / "store-key.pem";
        options.settingsFile = dir / "bot.json";
        // Paced: the server believes an ad only after the wall-clock time of a view.
        Lines run;
        // The event is stored before onEvent sees it, so whatever the callback sets off is
        // recorded after it.
        run.exitCode = bot::RunBot(options, [&](const std::string& line) {
            run.events.push_back(BotLine(line));
            onEvent(run.events.back());
        });
        host.Stop();
        return run;
    }

    std::filesystem::path dir;
};

// The refusal texts in the order they arrived. Comparing the whole vector checks number, order and
// wording at once, and matches each refusal to the request that caused it.
std::vector<std::string> Refusals(const Lines& run, const std::string& event) {
    std::vector<std::string> out;
    for (const auto& e : run.All(event)) out.push_back(e["message"]);
    return out;
}

// Sends a purchase report past the shop's dialog. It asks for a new order id each time, so the
// reports differ in what the test varies: product, price and receipt. It needs the live client, so
// it is called from the callback of Run.
void Report(const std::string& product, const std::string& cost, const std::string& receipt) {
    SFSManager::instance->IAP(product, cost, Shop::NewOrderId(""), "KELPGROVE", receipt);
}

TEST_F(InProcessShop, AReplayedForgedOrMismatchedPurchaseReportPaysNothing) {
    std::string receipt;
    const Lines run = Run("shop", [&](const Json& e) {
        // The reports go out once the genuine purchase has been paid. Their refusals arrive under
        // another event name and are ignored here; a report that got paid would raise a second
        // purchase event and fail the count below.
        if (e["event"] != "purchase") return;
        receipt = Shop::Instance->receipt;
        // The receipt is a Base64 JSON payload, a dot and the signature. The parts are split here
        // so that one can be changed without the other.
        const auto dot = receipt.find('.');
        auto payload = platform::crypto::Base64Decode(receipt.substr(0, dot));
        std::string json(payload->begin(), payload->end());
        // 16 is the length of "finshot.gems.10k", so just the product name is swapped and the JSON
        // around it stays intact.
        json.replace(json.find("finshot.gems.10k"), 16, "finshot.gems.1500k");
        std::string flipped = receipt;
        // Half the dot's position lies inside the payload. Choosing between A and B makes sure the
        // character really changes and stays within the Base64 alphabet.
        flipped[dot / 2] = flipped[dot / 2] == 'A' ? 'B' : 'A';
        Report("finshot.gems.10k", "0.99USD", receipt);                         // the same receipt again
        Report("finshot.gems.10k", "0.99USD", flipped);                         // a changed byte
        Report("finshot.gems.1500k", "99.99USD",
               platform::crypto::Base64Encode(json) + receipt.substr(dot));   // another product, old signature
        Report("finshot.gems.1500k", "99.99USD", receipt);                     // a receipt of another product
        Report("finshot.gems.10k", "0.01USD", receipt);                        // another price
        Report("finshot.gems.none", "1USD", receipt);                          // not sold
    });
    ASSERT_EQ(run.exitCode, bot::kBotGoalReached) << run.Dump();
    EXPECT_EQ(run.All("purchase").size(), 1u) << run.Dump();
    // One refusal for each report, in sending order. The fourth and fifth reuse a genuine receipt
    // that is already paid, yet the answer must name the product or price, so that comparison has
    // to come before the check for a repeated receipt.
    EXPECT_EQ(Refusals(run, "purchase_refused"),
              (std::vector<std::string>{"This purchase has already been paid.", "The purchase receipt is not valid.",
                                        "The purchase receipt is not valid.",
                                        "The receipt is for another product or price.",
                                        "The receipt is for another product or price.", "This product is not sold."}))
        << run.Dump();
    // Each refusal is shown to the player under the shop's title.
    int shown = 0;
    // The comparison adds 0 or 1, so this counts the messages with that title.
    for (const auto& m : run.All("message")) shown += m["title"] == "MESSAGE!";
    EXPECT_GE(shown, 1);
    // The starting 10000 and one 10k pack; a single paid forgery would raise the sum.
    EXPECT_EQ(run.All("balance").back()["gem"], 10000 + 10000) << run.Dump();
}

TEST_F(InProcessShop, AnAdTokenPaysOnceAForgedOneNeverAndTheDailyCapHolds) {
    std::string token;
    // Listens to the client's outgoing requests, because the token of the ad view travels in
    // add_gem and the callback below needs it to send the same view again.
    auto sent = SFSManager::OnRequestSent.Add(SFSManager::CommandHandler(
        [&](const std::string& cmd, const platform::typed::Object& p) {
            if (cmd == "add_gem") token = p.GetUtfString("token");
        }));
    int rewards = 0;
    const Lines run = Run("ads", [&](const Json& e) {
        // Just the first reward starts the three attempts. If one of them were paid, its event
        // would still be counted below but would not start another round.
        if (e["event"] != "ad_reward" || ++rewards > 1) return;
        AdsManager::adcontrol->GetGem(token);                   // the same view again
        AdsManager::adcontrol->GetGem("1700000000.00.ffff");    // not a token of this server
        AdsManager::adcontrol->ShowRewardAd();                  // a second view: over the cap of 1, so no ad
    }, "1", 8);
    // The handler writes to the local `token` and sits in a static event, so it must be removed
    // before the test returns. It stands ahead of the ASSERT because that can return early.
    SFSManager::OnRequestSent.Remove(sent);
    ASSERT_EQ(run.exitCode, bot::kBotGoalReached) << run.Dump();
    EXPECT_EQ(run.All("ad_reward").size(), 1u) << run.Dump();
    // One ad shown means that the attempt over the cap was refused before an ad played, not after
    // the player had watched it.
    EXPECT_EQ(run.All("ad_shown").size(), 1u) << run.Dump();
    EXPECT_EQ(Refusals(run, "ad_refused"),
              (std::vector<std::string>{"This ad view has already been rewarded.", "This ad view cannot be rewarded.",
                                        "You have collected every ad reward for today. Come back tomorrow!"}))
        << run.Dump();
}

}  // namespace
}  // namespace finshot::e2e
