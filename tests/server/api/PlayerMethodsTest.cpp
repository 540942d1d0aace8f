// Signed-in methods: the reply keys the client reads, and that the token alone decides
// whose data is used.
#include "ApiFixture.h"

namespace {

using finshot::server::BalanceChange;
using finshot::server::Currency;

// Every test here starts with a running server and one signed-in guest. The server is already up
// when a test body begins, so a test that needs other options belongs in a fixture that leaves the
// start to the test.
class PlayerMethodsTest : public ApiFixture {
protected:
    PlayerMethodsTest() {
        StartServer();
        player = QuickLogin("device-player");
    }
    Player player;
};

TEST_F(PlayerMethodsTest, GetCoinAnswersTheStoredBalance) {
    ASSERT_TRUE(storage_->ChangeBalance(player.id, BalanceChange{Currency::Gem, 1234, "admin", "test", ""}));
    // The expected value is read back from the store instead of being written as 1234, so the test
    // does not depend on what a new guest starts with.
    const auto stored = storage_->Balance(player.id, Currency::Gem);
    const Json reply = Post("Coin", "getcoin", {}, player.token);
    EXPECT_EQ(reply["message_code"], 1);
    EXPECT_TRUE(reply.contains("message"));
    EXPECT_EQ(reply["gem"], *stored);
}

TEST_F(PlayerMethodsTest, MailboxListsAndReadsOnlyOwnMail) {
    const auto mailId = storage_->SendMail(player.id, "Welcome", "Your first gift is waiting.");
    ASSERT_TRUE(mailId);
    Json reply = Post("BehindLogin", "getmailbox", {}, player.token);
    EXPECT_EQ(reply["message_code"], 1);
    ASSERT_EQ(reply["list"].size(), 1u);
    const Json mail = reply["list"][0];
    // The id is a number in the store but a string in the reply and in the readmail request.
    EXPECT_EQ(mail["mailid"], std::to_string(*mailId));
    EXPECT_EQ(mail["title"], "Welcome");
    EXPECT_EQ(mail["content"], "Your first gift is waiting.");
    EXPECT_TRUE(mail["datecreate"].is_string());
    // State 0 is unread; it turns to 1 only after the owner's own readmail further down.
    EXPECT_EQ(mail["state"], 0);

    // Another player cannot read it, whatever user name the body names.
    const Player other = QuickLogin("device-other");
    // The token belongs to the other player while the body names the owner. The call must fail and
    // must also leave the owner's mail at state 0, which the next check confirms.
    const Json foreign = Post("BehindLogin", "readmail",
                              {{"mailid", std::to_string(*mailId)}, {"username", player.userName}}, other.token);
    EXPECT_EQ(foreign["message_code"], 0);
    EXPECT_EQ(Post("BehindLogin", "getmailbox", {}, player.token)["list"][0]["state"], 0);
    EXPECT_TRUE(Post("BehindLogin", "getmailbox", {{"username", player.userName}}, other.token)["list"].empty());

    EXPECT_EQ(Post("BehindLogin", "readmail", {{"mailid", std::to_string(*mailId)}}, player.token)["message_code"], 1);
    EXPECT_EQ(Post("BehindLogin", "getmailbox", {}, player.token)["list"][0]["state"], 1);
    // An empty id, a word, a number with trailing junk, and a well-formed id that matches no mail.
    // "12x" must be refused whole, not read as 12.
    for (const char* bad : {"", "abc", "12x", "99999"})
        EXPECT_EQ(Post("BehindLogin", "readmail", {{"mailid", bad}}, player.token)["message_code"], 0) << bad;
}

TEST_F(PlayerMethodsTest, QuestsListTodaysMissionsAndUploadsNeverRaiseTheServersCount) {
    Json reply = Post("BehindLogin", "getuserquest", {}, player.token);
    EXPECT_EQ(reply["message_code"], 1);
    ASSERT_FALSE(reply["list"].empty());
    // The first listed mission serves for the whole test. Its id and target come from the reply,
    // so the test follows the data instead of fixed names.
    const Json quest = reply["list"][0];
    for (const char* key : {"questid", "progress", "target", "status"}) EXPECT_TRUE(quest.contains(key)) << key;
    const std::string id = quest["questid"];
    const int target = quest["target"];
    // Two kills are added later and must leave the mission unfinished. With a target of 2 or less,
    // real progress could not be told from a finished count.
    ASSERT_GT(target, 2);
    EXPECT_EQ(quest["progress"], 0);

    // Asks the server afresh on each call, so it shows what was stored and not just what an upload
    // was answered with. The -1 for a mission that is not listed can match none of the expected
    // counts.
    auto progressOf = [&] {
        const Json quests = Post("BehindLogin", "getuserquest", {}, player.token);
        for (const auto& row : quests["list"])
            if (row["questid"] == id) return row["progress"].get<int>();
        return -1;
    };
    // An upload is accepted and answered with what the server counted, which it never raises:
    // a forged finished count cannot make the mission claimable.
    const Json upload = Post("BehindLogin", "updatequest", {{"questid", id}, {"progress", std::to_string(target)}}, player.token);
    EXPECT_EQ(upload["message_code"], 1);
    EXPECT_EQ(upload["progress"], 0);
    EXPECT_EQ(progressOf(), 0);
    ASSERT_TRUE(storage_->AddQuestProgress(player.id, id, 2, target));  // two kills the rooms counted
    // The stored count is 2, so an upload of 100000000 is accepted but answered with 2.
    EXPECT_EQ(Post("BehindLogin", "updatequest", {{"questid", id}, {"progress", "100000000"}}, player.token)["progress"], 2);
    EXPECT_EQ(progressOf(), 2);

    // An unknown mission, a negative count, a word and a missing count are refused outright,
    // unlike a count that is merely too high, which is accepted and ignored.
    for (const Pairs& bad : {Pairs{{"questid", "no-such-quest"}, {"progress", "1"}}, Pairs{{"questid", id}, {"progress", "-5"}},
                             Pairs{{"questid", id}, {"progress", "lots"}}, Pairs{{"questid", id}}})
        EXPECT_EQ(Post("BehindLogin", "updatequest", bad, player.token)["message_code"], 0) << Json(bad).dump();
}

TEST_F(PlayerMethodsTest, CheckInStateIsTheTokensAccount) {
    const Player other = QuickLogin("device-other");
    // One grant for each day in the reward table, all with the same amounts, since only the fact
    // of the claim matters here.
    std::vector<finshot::server::CheckInGrant> grants(catalogues_->DailyRewards().size(), {100, 0});
    ASSERT_TRUE(storage_->ClaimCheckIn(other.id, grants));

    // Both requests name the other player and differ only in the token. The first must say
    // unchecked and the second checked, which proves that the token picks the account.
    const Json mine = Post("BehindLogin", "getuserreward7day", {{"username", other.userName}}, player.token);
    EXPECT_EQ(mine["message_code"], 1);
    EXPECT_TRUE(mine["dailyreward"].is_number_integer());
    EXPECT_EQ(mine["Checked"], false);
    const Json theirs = Post("BehindLogin", "getuserreward7day", {{"username", other.userName}}, other.token);
    EXPECT_EQ(theirs["Checked"], true);
}

TEST_F(PlayerMethodsTest, SignedInMethodsRefuseMissingForgedRevokedAndExpiredTokens) {
    const Player revoked = QuickLogin("device-revoked");
    ASSERT_TRUE(storage_->RevokeToken(revoked.token));
    const Player expiring = QuickLogin("device-expiring");

    std::string forged = player.token;
    // Changes only the last character, and always to a different one: 'A' becomes 'B' and anything
    // else becomes 'A'. The forged token keeps the length and the rest of a real one.
    forged.back() = forged.back() == 'A' ? 'B' : 'A';

    struct Case {
        const char* name;
        // Empty optional means no token at all, which is a separate case from a token that is an
        // empty string.
        std::optional<std::string> token;
    };
    const std::vector<Case> cases = {
        {"none", std::nullopt}, {"empty", ""}, {"forged", forged}, {"revoked", revoked.token},
        {"made up", "0123456789abcdef"}, {"user name", player.userName},
    };
    const std::pair<const char*, const char*> methods[] = {
        {"Coin", "getcoin"},
        {"BehindLogin", "getmailbox"},
        {"BehindLogin", "readmail"},
        {"BehindLogin", "getuserquest"},
        {"BehindLogin", "updatequest"},
        {"BehindLogin", "getuserreward7day"},
    };
    for (const auto& c : cases)
        for (const auto& [endpoint, method] : methods) {
            // The body names a real player each time, so a method that fell back on the user name
            // would give itself away by answering with data.
            const Json reply = Post(endpoint, method, {{"username", player.userName}}, c.token);
            EXPECT_EQ(reply["message_code"], 0) << c.name << " " << method;
            // A refusal must not carry the data keys either; a failing message_code beside a real
            // balance or list would still leak it.
            EXPECT_FALSE(reply.contains("gem")) << c.name << " " << method;
            EXPECT_FALSE(reply.contains("list")) << c.name << " " << method;
        }

    // The token has to work first, so that the refusal after the clock jump can only come from its
    // age.
    EXPECT_EQ(Post("Coin", "getcoin", {}, expiring.token)["message_code"], 1);
    // Moves the fixture's clock by 400 days, or 34,560,000 seconds, without any real waiting.
    now_ += 400 * 24 * 3600;  // well past any token lifetime
    const Json expired = Post("Coin", "getcoin", {}, expiring.token);
    EXPECT_EQ(expired["message_code"], 0);
    EXPECT_EQ(expired["message"], "Your session has expired. Please sign in again.");
    // Expiry has a code of its own beside the message.
    EXPECT_EQ(expired["code"], "lobby_failed_029");
}

}  // namespace
