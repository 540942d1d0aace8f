// The replies read the way the client reads them: JSON into the typed object, then the
// typed getters. A key of the wrong JSON type would read as an empty value there.
#include "ApiFixture.h"

#include "platform/typed/Array.h"
#include "platform/typed/Object.h"

namespace {

using platform::typed::Array;
using platform::typed::Object;
using platform::typed::Type;

// Starts the server in the constructor, so the tests here run with the default options.
class ClientReadsTest : public ApiFixture {
protected:
    ClientReadsTest() { StartServer(); }

    // Goes through text again so that the typed parser, not the JSON library, decides the type of
    // each value.
    Object Typed(const Json& reply) { return Object::FromJson(reply.dump()); }

    // Checks only the keys listed; further keys in the object pass unnoticed. The failure message
    // carries the call's name and the whole object.
    static void ExpectTypes(const Object& object, std::initializer_list<std::pair<const char*, Type>> keys,
                            const std::string& where) {
        for (const auto& [key, type] : keys)
            EXPECT_EQ(object.TypeOf(key), type) << where << ": " << key << " in " << object.ToJson();
    }
};

// Walks through the endpoints with one guest account, whose token serves the calls that need a
// signed-in player. The steps depend on each other: the name must be registered before the logins,
// and the mail, gem and jackpot rows must be stored before they are listed.
TEST_F(ClientReadsTest, EveryReplyKeyHasTheTypeTheClientReads) {
    const Object quick = Typed(Post("Login", "quicklogin", {}, std::nullopt, "typed-device"));
    ExpectTypes(quick,
                {{"message_code", Type::Int}, {"message", Type::UtfString}, {"deviceid", Type::UtfString},
                 {"displayname", Type::UtfString}, {"faceid", Type::UtfString}, {"username", Type::UtfString},
                 {"access_token", Type::UtfString}, {"khobau_key", Type::Int}},
                "quicklogin");
    const std::string token = quick.GetUtfString("access_token");

    Post("Login", "register", {{"username", "typedname"}, {"pass", "typed-pass"}});
    ExpectTypes(Typed(Post("Login", "login", {{"username", "typedname"}, {"password", "typed-pass"}})),
                {{"username", Type::UtfString}, {"displayname", Type::UtfString}, {"access_token", Type::UtfString},
                 {"khobau_key", Type::Int}},
                "login");
    // The same name with a wrong password, to get the shape of a refused login, which carries a
    // text "code".
    ExpectTypes(Typed(Post("Login", "login", {{"username", "typedname"}, {"password", "wrong-pass"}})),
                {{"code", Type::UtfString}}, "login refused");
    // The name was registered above, so this second attempt covers the reply for a name already
    // taken.
    ExpectTypes(Typed(Post("Login", "register", {{"username", "typedname"}, {"pass", "typed-pass"}})),
                {{"code", Type::UtfString}}, "register");
    ExpectTypes(Typed(Post("Login", "checkusername", {{"username", "freename1"}})), {{"message_code", Type::Int}},
                "checkusername");

    const Object coin = Typed(Post("Coin", "getcoin", {}, token));
    ExpectTypes(coin, {{"message_code", Type::Int}, {"gem", Type::Int}}, "getcoin");
    // A getter reads a key of the wrong type as empty, so a value above zero shows that the gem
    // count really arrives.
    EXPECT_GT(coin.GetInt("gem"), 0);

    // The reply gives the user name but not the account id, which the direct storage calls below
    // need.
    const auto account = storage_->FindAccount(quick.GetUtfString("username"));
    ASSERT_TRUE(account);
    // Written straight to the store, so the mailbox holds exactly one mail, as the size check
    // below requires.
    storage_->SendMail(account->id, "Hello", "Welcome");
    const Object mailbox = Typed(Post("BehindLogin", "getmailbox", {}, token));
    ExpectTypes(mailbox, {{"message_code", Type::Int}, {"list", Type::Array}}, "getmailbox");
    const auto mails = mailbox.GetObjectArray("list");
    ASSERT_EQ(mails.size(), 1u);
    ExpectTypes(mails[0],
                {{"mailid", Type::UtfString}, {"title", Type::UtfString}, {"datecreate", Type::UtfString},
                 {"content", Type::UtfString}, {"state", Type::Int}},
                "mail");
    // Sends back the id as the text the list gave, the way a client would open that mail.
    ExpectTypes(Typed(Post("BehindLogin", "readmail", {{"mailid", mails[0].GetUtfString("mailid")}}, token)),
                {{"message_code", Type::Int}}, "readmail");

    const auto quests = Typed(Post("BehindLogin", "getuserquest", {}, token)).GetObjectArray("list");
    // The guest has made no progress, yet the list must already hold quests. The assertion stops
    // the test before quests[0] is read from an empty vector.
    ASSERT_FALSE(quests.empty());
    ExpectTypes(quests[0],
                {{"questid", Type::UtfString}, {"progress", Type::Int}, {"target", Type::Int}, {"status", Type::Int}},
                "quest");

    ExpectTypes(Typed(Post("BehindLogin", "getuserreward7day", {{"username", "ignored"}}, token)),
                {{"message_code", Type::Int}, {"dailyreward", Type::Int}, {"Checked", Type::Bool}},
                "getuserreward7day");

    // This reply is a bare JSON array, not an object with a "list" key, so it is read as an Array.
    const Array days = Array::FromJson(Post("BehindLogin", "getreward7day").dump());
    ASSERT_GT(days.Size(), 0u);
    ExpectTypes(days.GetObject(0),
                {{"id", Type::Int}, {"reward", Type::Int}, {"keyKhoBau", Type::Int}, {"skillData", Type::Array}},
                "reward day");

    ExpectTypes(Typed(Post("CheckVersion", "checkversion")),
                {{"message_code", Type::Int}, {"function", Type::UtfString}, {"exchangerate", Type::UtfString},
                 {"reason", Type::UtfString}, {"versioncode", Type::Int}, {"state", Type::Int},
                 {"gem_reward", Type::Int}, {"enableReward", Type::Int}, {"faceappid", Type::UtfString},
                 {"faceapplink", Type::UtfString}, {"homepage", Type::UtfString}},
                "checkversion");

    const auto items = Typed(Post("CheckVersion", "getiapformat")).GetObjectArray("items");
    ASSERT_FALSE(items.empty());
    ExpectTypes(items[0], {{"key", Type::UtfString}, {"gem", Type::Int}, {"proid", Type::UtfString}}, "product");

    // The rankings need something to show, so a 900 gem change and a 5000 jackpot win are stored
    // directly. Both get the fixture's clock time, which does not move during the test, so they
    // fall within the day and the week asked for below.
    storage_->ChangeBalance(account->id, {finshot::server::Currency::Gem, 900, "kill", "fish", ""});
    storage_->AwardJackpot(account->id, "gold", 5000, "coin-1");
    const auto top = Typed(Post("top", "gettop", {{"type", "gemday"}})).GetObjectArray("list");
    ASSERT_FALSE(top.empty());
    ExpectTypes(top[0], {{"displayname", Type::UtfString}, {"value", Type::Int}}, "ranking row");
    const auto wins = Typed(Post("top", "jackpot_history", {{"type", "jackpotweek"}})).GetObjectArray("list");
    ASSERT_FALSE(wins.empty());
    // The jackpot amount is expected as text, whereas the ranking value above is an integer.
    ExpectTypes(wins[0], {{"displayname", Type::UtfString}, {"time", Type::UtfString}, {"amount", Type::UtfString}},
                "jackpot row");
}

}  // namespace
