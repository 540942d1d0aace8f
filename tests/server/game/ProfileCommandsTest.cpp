// Display names, avatars and the news over the wire, against the real SQLite storage.
#include "SqliteServer.h"

#include "model/profile/Avatars.h"
#include "platform/typed/Array.h"

using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;

namespace {

// Pairs a client connection with the account it signed in as, so a test can act over the wire and
// then look the same account up in storage by id. The account is a copy taken at sign-in and does
// not follow later changes, which is why the tests read names and avatars again through
// GetAccount.
struct Signed {
    Player player;
    Account account;
};

class ProfileServer : public ::testing::Test {
protected:
    ProfileServer() : s("profile", SqliteOptions{}) {}

    // A device account signed in over the wire; the news push has been taken.
    std::unique_ptr<Signed> SignIn(const std::string& device) {
        // The player is built inside the heap object and stays there, so handing the result to the
        // test moves a pointer and leaves the live connection where it is.
        auto out = std::make_unique<Signed>();
        const auto in = s.storage->SignInDevice(device);
        EXPECT_TRUE(in);
        out->account = in->account;
        const auto token = s.storage->IssueToken(out->account.id);
        const auto res = out->player.SignIn(s.server->TcpPort(), out->account.userName, token->token);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(res && res->GetInt("message_code") == 1);
        return out;
    }
    static Object Name(const std::string& name) { return Object().PutText("displayname", name); }

    SqliteServer s;
};

// The rows run in order and lean on each other: "Alice 1", kept by the fourth row, is what the
// fifth, eighth and ninth collide with, and "Cá Voi Xanh", kept by the sixth, is what the seventh
// collides with. Moving a row can change its expected code.
TEST_F(ProfileServer, ANameIsCheckedTrimmedComposedAndUniqueWithoutRegardToCaseOrLookAlikes) {
    auto a = SignIn("device-a");
    auto b = SignIn("device-b");
    struct Case {
        Signed* who;
        // Raw UTF-8 bytes. The literal with the control byte is split after \x01 because a hex
        // escape swallows any hex digits that follow it. In the last row a plain "a" with two
        // combining marks (CC 82, CC 81) must come back as the single character E1 BA A5.
        std::string sent;
        const char* code;
        std::string kept;  // the accepted name; empty when refused
    } cases[] = {
        {a.get(), "Alice", "profile_failed_303", ""},
        {a.get(), "Alice\x01" "12", "profile_failed_303", ""},
        {a.get(), std::string(25, 'x'), "profile_failed_303", ""},
        {a.get(), "  Alice 1  ", "profile_ok_301", "Alice 1"},
        {b.get(), "ALICE 1", "profile_failed_302", ""},
        {b.get(), "Cá Voi Xanh", "profile_ok_301", "Cá Voi Xanh"},
        {a.get(), "CÁ VOI XANH", "profile_failed_302", ""},
        {b.get(), "\xD0\x90lice 1", "profile_failed_302", ""},  // a Cyrillic A
        {b.get(), "AIice 1", "profile_failed_302", ""},           // a capital I for the l
        {a.get(), "<size=90>Alice", "profile_failed_303", ""},
        {a.get(), "\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81", "profile_failed_303", ""},
        {a.get(), "Tua\xCC\x82\xCC\x81n An", "profile_ok_301", "Tu\xE1\xBA\xA5n An"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        ASSERT_TRUE(c.who->player.Send("set_displayname", Name(c.sent)));
        const auto reply = c.who->player.WaitCommand("res_set_displayname");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->GetText("code"), c.code);
        // A refusal must leave the key out altogether, not send it empty.
        EXPECT_EQ(reply->HasKey("displayname"), !c.kept.empty());
        if (!c.kept.empty()) {
            EXPECT_EQ(reply->GetText("displayname"), c.kept);
            // Looks in storage as well, since a reply could echo a name that was not saved.
            EXPECT_EQ(s.storage->GetAccount(c.who->account.id)->displayName, c.kept);
        }
    }
    EXPECT_EQ(s.storage->GetAccount(a->account.id)->displayName, "Tu\xE1\xBA\xA5n An");
}

TEST_F(ProfileServer, AnAvatarMustBeOneOfTheChoicesAndIsKeptForTheAccount) {
    auto a = SignIn("device-c");
    const std::string choice = finshot::model::AvatarLink("cahe");
    ASSERT_TRUE(a->player.Send("set_avatar", Object().PutUtfString("avatar", choice)));
    auto ok = a->player.WaitCommand("res_set_avatar");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->GetInt("message_code"), 1);
    EXPECT_EQ(ok->GetUtfString("avatar"), choice);
    EXPECT_EQ(s.storage->GetAccount(a->account.id)->avatar, choice);

    // An outside address, a path that climbs out of its folder and an empty value. Each must be
    // refused with a message to show.
    for (const char* other : {"http://tracker.example/pixel.png", "/pictures/../secret", ""}) {
        ASSERT_TRUE(a->player.Send("set_avatar", Object().PutUtfString("avatar", other)));
        auto refused = a->player.WaitCommand("res_set_avatar");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->GetInt("message_code"), 0) << other;
        EXPECT_FALSE(refused->GetUtfString("message").empty());
    }
    EXPECT_EQ(s.storage->GetAccount(a->account.id)->avatar, choice);
}

TEST_F(ProfileServer, TheNewsArriveWithTheTokenAnswer) {
    auto a = SignIn("device-d");
    const auto news = a->player.WaitCommand("res_news_and_events");
    ASSERT_TRUE(news);
    // The events travel as JSON text inside a string field, so they are parsed before they can be
    // counted. The count is an ASSERT because the checks after it read the first row.
    const auto events = platform::typed::Array::FromJson(news->GetUtfString("events"));
    ASSERT_EQ(events.Size(), SharedCatalogues()->News().size());  // the shipped news have no dates
    EXPECT_FALSE(events.GetObject(0).GetUtfString("title").empty());
    EXPECT_TRUE(SharedCatalogues()->Pictures().Find(events.GetObject(0).GetUtfString("linkimage")));
}

}  // namespace
