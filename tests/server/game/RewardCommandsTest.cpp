// What the lobby promises, over the real SQLite storage and the shipped catalogues: each
// grant reaches the account and the client hears of it; each request it waits on is answered.
#include "SqliteServer.h"

#include "model/shop/PurchaseCost.h"
#include "platform/store/Receipt.h"
#include "platform/store/StoreKeys.h"

#include <atomic>

using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;

namespace {

constexpr std::int64_t kDay = 86'400;

struct TestClock {
    std::atomic<std::int64_t> now{1'800'000'000};
};

const std::string& StoreKey() {
    static const std::string key = platform::store::GeneratePrivateKeyPem();
    return key;
}

struct RewardServer : TestClock, SqliteServer {
    RewardServer() : SqliteServer("rewards", Options(*this), GameOptions(*this)) {}

    static GameServerOptions GameOptions(TestClock& clock) {
        GameServerOptions o = TestOptions();
        o.shop.storePublicKey = *platform::store::PublicKeyPem(StoreKey());
        o.clock.source = [&clock] { return clock.now.load(); };
        o.shop.adDailyCap = 2;
        o.shop.adMinViewSeconds = 0;  // the views are not really watched here
        return o;
    }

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

namespace {

platform::store::ReceiptData Receipt(std::string order, std::int64_t time, std::string store = "finshot-test") {
    platform::store::ReceiptData r;
    r.store = std::move(store);
    r.order = std::move(order);
    r.time = time;
    return r;
}

// "iap_purchase" of the first catalogue product with a receipt of `data` (its product and
// price filled in when empty).
const ProductDef& Buy(Player& p, platform::store::ReceiptData data) {
    const ProductDef& product = SharedCatalogues()->Products().at(0);
    if (data.product.empty()) data.product = product.key;
    if (data.price.empty()) data.price = product.proid;
    Object req;
    req.PutUtfString("product", product.key)
        .PutUtfString("cost", finshot::model::PurchaseCost(product.proid))
        .PutUtfString("orderid", "client-" + data.order)
        .PutUtfString("googleresponse", *platform::store::SignReceipt(data, StoreKey()));
    EXPECT_TRUE(p.Send("iap_purchase", req));
    return product;
}

}  // namespace

// The VIP panel, label and guns follow the points a purchase adds, without a new sign-in.
TEST(RewardCommands, APurchasePushesTheNewVipPoints) {
    RewardServer s;
    Player p;
    const Account account = s.SignIn(p, "device-reward-2");
    const ProductDef& product = Buy(p, Receipt("T-1", s.now.load()));
    const auto paid = p.WaitCommand("res_iap_purchase");
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->GetInt("message_code"), 1) << paid->GetUtfString("message");
    // The sign-in sends its own, with the points before.
    std::optional<Object> vip;
    while ((vip = p.WaitCommand("update_vip")) && vip->GetInt("vipExp") == account.vipPoints) {
    }
    ASSERT_TRUE(vip) << "no update_vip after the purchase";
    EXPECT_EQ(vip->GetInt("vipExp"), account.vipPoints + product.gem);
    EXPECT_EQ(vip->GetInt("currentVipLevel"), s.storage->GetAccount(account.id)->vipLevel);
}

// A signed receipt is still refused when it names another store or a time the store could
// not have stamped; nothing is paid.
TEST(RewardCommands, ReceiptsOfAnotherStoreOrAnUnlikelyTimeAreRefused) {
    RewardServer s;
    Player p;
    const Account account = s.SignIn(p, "device-reward-3");
    const std::int64_t now = s.now.load();
    const struct {
        const char* what;
        platform::store::ReceiptData data;
    } cases[] = {
        {"another store", Receipt("T-2", now, "other-store")},
        {"no time", Receipt("T-3", 0)},
        {"a year ago", Receipt("T-4", now - 365 * kDay)},
        {"a day ahead", Receipt("T-5", now + kDay)},
    };
    for (const auto& c : cases) {
        Buy(p, c.data);
        const auto answer = p.WaitCommand("res_iap_purchase");
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->GetInt("message_code"), 0) << c.what;
    }
    EXPECT_EQ(*s.storage->Balance(account.id, Currency::Gem), account.gem);
    Buy(p, Receipt("T-6", now - kDay));  // a purchase the store delivers again later
    EXPECT_EQ(p.WaitCommand("res_iap_purchase")->GetInt("message_code"), 1);
}

// Past the daily cap the token itself is refused, before any ad plays; a new day opens it.
TEST(RewardCommands, NoAdTokenPastTheDailyCap) {
    RewardServer s;
    Player p;
    const Account account = s.SignIn(p, "device-reward-4");
    for (int view = 0; view < 2; ++view) {
        ASSERT_TRUE(p.Send("get_ad_token"));
        const auto token = p.WaitCommand("res_ad_token");
        ASSERT_TRUE(token && token->GetInt("message_code") == 1) << view;
        ASSERT_TRUE(p.Send("add_gem", Object{}.PutUtfString("token", token->GetUtfString("token"))));
        const auto paid = p.WaitCommand("res_add_gem");
        ASSERT_TRUE(paid);
        ASSERT_EQ(paid->GetInt("message_code"), 1) << paid->GetUtfString("message");
    }
    ASSERT_TRUE(p.Send("get_ad_token"));
    const auto refused = p.WaitCommand("res_ad_token");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->GetInt("message_code"), 0);
    EXPECT_FALSE(refused->HasKey("token"));
    EXPECT_NE(refused->GetUtfString("message"), "");
    EXPECT_EQ(*s.storage->AdRewardsToday(account.id), 2);

    s.now += kDay;
    ASSERT_TRUE(p.Send("get_ad_token"));
    const auto next = p.WaitCommand("res_ad_token");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetInt("message_code"), 1);
}

// A leave from the lobby (the queue already gone) still gets its answer.
TEST(RewardCommands, LeavingWhenInNoRoomOrQueueIsAnswered) {
    RewardServer s;
    Player p;
    s.SignIn(p, "device-reward-5");
    ASSERT_TRUE(p.Send("user_out_room"));
    const auto out = p.WaitCommand("res_user_out_room");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetInt("message_code"), 1);
}

// Another player's user name is an invitation code: it pays the advertised gems once per
// account, never for the player's own name, and a code that is neither says so.
TEST(RewardCommands, AnInvitationCodePaysOncePerAccountAndNeverForTheOwnName) {
    RewardServer s;
    Player inviter, friend1;
    const Account host = s.SignIn(inviter, "device-invite-host");
    const Account guest = s.SignIn(friend1, "device-invite-guest");
    auto redeem = [](Player& p, const std::string& code) {
        Object o;
        o.PutUtfString("username", "whoever").PutUtfString("code", code).PutUtfString("client", "android");
        EXPECT_TRUE(p.Send("giftcode", o));
        return p.WaitCommand("res_giftcode");
    };
    const auto paid = redeem(friend1, host.userName);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->GetInt("message_code"), 1) << paid->GetUtfString("message");
    EXPECT_EQ(paid->GetInt("gem"), 2000);
    EXPECT_EQ(*s.storage->Balance(guest.id, Currency::Gem), guest.gem + 2000);

    const auto again = redeem(friend1, host.userName);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("message_code"), 0);
    EXPECT_EQ(again->GetUtfString("message"), "You have already used an invitation code.");
    const auto own = redeem(inviter, host.userName);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetInt("message_code"), 0);
    EXPECT_NE(own->GetUtfString("message").find("own user name"), std::string::npos);
    const auto none = redeem(inviter, "nosuchplayer99");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetUtfString("message"), "This code does not exist.");
    EXPECT_EQ(*s.storage->Balance(host.id, Currency::Gem), host.gem);
    EXPECT_EQ(*s.storage->Balance(guest.id, Currency::Gem), guest.gem + 2000);
    EXPECT_TRUE(s.storage->AuditLedger()->empty());
}
