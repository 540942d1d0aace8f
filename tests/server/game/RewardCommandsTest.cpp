// What the lobby's rewards promise, over the real SQLite storage and the shipped catalogues:
// each grant reaches the account and the client hears of it.
#include "SqliteServer.h"

#include <atomic>

using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;

namespace {

constexpr std::int64_t kDay = 86'400;

struct TestClock {
    std::atomic<std::int64_t> now{1'800'000'000};
};

struct RewardServer : TestClock, SqliteServer {
    RewardServer() : SqliteServer("rewards", Options(*this)) {}

    static SqliteOptions Options(TestClock& clock) {
        SqliteOptions o;
        o.tokenLifetimeSeconds = 30 * kDay;
        o.clock = [&clock] { return clock.now.load(); };
        return o;
    }

    // A signed-in player of a fresh device account.
    Account SignIn(Player& p, const std::string& device) {
        const auto signIn = storage->SignInDevice(device);
        EXPECT_TRUE(signIn);
        const auto token = storage->IssueToken(signIn->account.id);
        EXPECT_TRUE(token);
        const auto res = p.SignIn(server->TcpPort(), signIn->account.userName, token->token);
        EXPECT_TRUE(res && res->GetInt("message_code") == 1);
        return signIn->account;
    }
};

std::int32_t QuantityOf(const Object& list, const std::string& skillId) {
    const auto& rows = list.GetArray("listData");
    for (std::size_t i = 0; i < rows.Size(); ++i)
        if (rows.GetObject(i).GetUtfString("skillId") == skillId) return rows.GetObject(i).GetInt("quantity");
    return -1;
}

}  // namespace

// Day 2 of the shipped cycle gives a freeze use, day 3 a key: both are stored and pushed.
TEST(RewardCommands, CheckInDaysGrantTheirSkillUsesAndKeysAndTellTheClient) {
    RewardServer s;
    Player p;
    const Account account = s.SignIn(p, "device-reward-1");
    const std::vector<SkillUses> freeze{{"freeze", 0}};
    const std::int32_t before = s.storage->SkillStock(account.id, freeze)->at(0).uses;

    ASSERT_TRUE(p.Send("user_checkin_7day", Object{}.PutText("token", "x")));
    auto day = p.WaitCommand("res_user_checkin");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->GetInt("id"), 1);

    s.now += kDay;
    ASSERT_TRUE(p.Send("user_checkin_7day", Object{}.PutText("token", "x")));
    day = p.WaitCommand("res_user_checkin");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->GetInt("id"), 2);
    const auto list = p.WaitCommand("res_listSkill");
    ASSERT_TRUE(list);
    EXPECT_EQ(QuantityOf(*list, "freeze"), before + 1);
    EXPECT_EQ(s.storage->SkillStock(account.id, freeze)->at(0).uses, before + 1);

    s.now += kDay;
    ASSERT_TRUE(p.Send("user_checkin_7day", Object{}.PutText("token", "x")));
    ASSERT_TRUE(p.WaitCommand("res_user_checkin"));
    const auto coin = p.WaitCommand("update_coin");
    ASSERT_TRUE(coin);
    EXPECT_FALSE(coin->HasKey("gem"));  // the check-in reply already added the gems
    EXPECT_EQ(coin->GetInt("key"), account.keys + 1);
    EXPECT_EQ(s.storage->GetAccount(account.id)->keys, account.keys + 1);
}
