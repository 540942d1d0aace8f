// Methods open before sign-in: version check, purchase catalogue, daily-reward table,
// rankings and jackpot history.
#include "ApiFixture.h"

namespace {

using finshot::server::BalanceChange;
using finshot::server::Currency;

// Leaves the server unstarted, because the version test has to fill in the options first.
class PublicMethodsTest : public ApiFixture {};

TEST_F(PublicMethodsTest, CheckVersionAnswersTheVersionKeys) {
    // These values must be set before StartServer, which brings the server up with them. Each one
    // differs from an empty or zero default, so a key that was never filled in shows up.
    options.version.versionCode = 7;
    options.version.state = 2;
    options.version.reason = "Back at noon";
    options.version.function = "card,arena";
    options.version.homepage = "https://example.invalid/";
    StartServer();
    const Json reply = Post("CheckVersion", "checkversion");
    EXPECT_EQ(reply["message_code"], 1);
    EXPECT_EQ(reply["versioncode"], 7);
    EXPECT_EQ(reply["state"], 2);
    EXPECT_EQ(reply["reason"], "Back at noon");
    EXPECT_EQ(reply["function"], "card,arena");
    EXPECT_EQ(reply["homepage"], "https://example.invalid/");
    // For these keys only their presence is checked, and for the two below also that they are
    // numbers and not strings.
    for (const char* key : {"message", "exchangerate", "gem_reward", "enableReward", "faceappid", "faceapplink"})
        EXPECT_TRUE(reply.contains(key)) << key;
    EXPECT_TRUE(reply["gem_reward"].is_number_integer());
    EXPECT_TRUE(reply["enableReward"].is_number_integer());
}

TEST_F(PublicMethodsTest, CataloguesComeFromTheDataSet) {
    StartServer();
    const Json iap = Post("CheckVersion", "getiapformat");
    EXPECT_EQ(iap["message_code"], 1);
    // Equal sizes and a list that is not empty together make index 0 valid on both sides of the
    // comparisons below.
    ASSERT_EQ(iap["items"].size(), catalogues_->Products().size());
    ASSERT_FALSE(iap["items"].empty());
    EXPECT_EQ(iap["items"][0]["key"], catalogues_->Products()[0].key);
    EXPECT_EQ(iap["items"][0]["gem"], catalogues_->Products()[0].gem);
    EXPECT_EQ(iap["items"][0]["proid"], catalogues_->Products()[0].proid);

    // A bare array, as the client parses it.
    const Json days = Post("BehindLogin", "getreward7day");
    ASSERT_TRUE(days.is_array());
    // Stops the test on a length mismatch, as the loop uses the same index for the reply and the
    // catalogue.
    ASSERT_EQ(days.size(), catalogues_->DailyRewards().size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto& def = catalogues_->DailyRewards()[i];
        EXPECT_EQ(days[i]["id"], def.id);
        EXPECT_EQ(days[i]["reward"], def.reward);
        EXPECT_EQ(days[i]["keyKhoBau"], def.keyKhoBau);
        ASSERT_EQ(days[i]["skillData"].size(), def.skillData.size());
        for (std::size_t s = 0; s < def.skillData.size(); ++s) {
            // The catalogue holds each skill as a pair, while the reply spells it out as an object
            // with "Id" and "Quantity".
            EXPECT_EQ(days[i]["skillData"][s]["Id"], def.skillData[s].first);
            EXPECT_EQ(days[i]["skillData"][s]["Quantity"], def.skillData[s].second);
        }
    }
}

TEST_F(PublicMethodsTest, RankingsAndJackpotHistory) {
    StartServer();
    const Player player = QuickLogin("device-rich");
    // Gives the gem rankings at least one player to list, and the award below gives the jackpot
    // history its single entry.
    ASSERT_TRUE(storage_->ChangeBalance(player.id, BalanceChange{Currency::Gem, 5000, "kill", "fish", ""}));
    ASSERT_TRUE(storage_->AwardJackpot(player.id, "gem", 777000, "gem-1"));

    // Two method names, each with a different period, must answer rows of the same shape. Only the
    // shape is checked, not who leads or with how much.
    for (const auto& [method, type] : {std::pair{"gettop", "gemday"}, std::pair{"top_rank_gem", "gemweek"}}) {
        const Json top = Post("top", method, {{"type", type}});
        EXPECT_EQ(top["message_code"], 1) << method;
        ASSERT_FALSE(top["list"].empty()) << method;
        const Json row = top["list"][0];
        EXPECT_TRUE(row["displayname"].is_string());
        EXPECT_TRUE(row["value"].is_number_integer());
        EXPECT_FALSE(row.contains("amount"));  // a leader-board row
    }
    for (const char* type : {"jackpotday", "jackpotweek"}) {
        const Json history = Post("top", "jackpot_history", {{"type", type}});
        EXPECT_EQ(history["message_code"], 1) << type;
        // The single award was made just now, so it must appear exactly once in both the day and
        // the week.
        ASSERT_EQ(history["list"].size(), 1u) << type;
        // The jackpot amount is sent as a string, whereas "value" in a ranking row is a number.
        EXPECT_EQ(history["list"][0]["amount"], "777000");
        EXPECT_TRUE(history["list"][0]["time"].is_string());
        EXPECT_TRUE(history["list"][0]["displayname"].is_string());
    }
    // An unknown type and a missing type are refused, not answered with an empty list.
    EXPECT_EQ(Post("top", "gettop", {{"type", "goldday"}})["message_code"], 0);
    EXPECT_EQ(Post("top", "jackpot_history", {})["message_code"], 0);
}

}  // namespace
