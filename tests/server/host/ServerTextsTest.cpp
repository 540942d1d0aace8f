// The server words its refusals and templates in English; a player who chose another
// language reads them in it, so each has a text in every catalogue the client carries.
#include "client/core/Texts.h"
#include "server/api/ApiCall.h"
#include "server/data/CatalogueSet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace finshot {
namespace {

class ServerTextsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(texts::Use("vi")); }
    void TearDown() override { texts::Use("en"); }
};

TEST_F(ServerTextsTest, EveryResponseCodeTemplateIsTranslatedAndKeepsItsPlaceholders) {
    const auto set = server::CatalogueSet::Load(server::CatalogueSet::DefaultDir());
    ASSERT_TRUE(set);
    const auto table = nlohmann::json::parse(set->ResponseCodeJson());
    const auto& codes = table.contains("codes") ? table["codes"] : table["responsecode"];
    ASSERT_FALSE(codes.empty());
    for (const auto& row : codes) {
        const std::string english = row.value("message", "");
        const std::string shown = texts::FromServer(english);
        EXPECT_NE(shown, english) << row.value("code", "");
        // The client fills the bare words in: a translation that lost one shows no amount.
        for (const char* word : {"gem", "gold", "bet", "displayname", "room", "price", "operator"}) {
            if (!row.contains(word)) continue;
            EXPECT_NE(shown.find(word), std::string::npos) << row.value("code", "") << " " << word;
        }
    }
}

TEST_F(ServerTextsTest, EveryStorageRefusalOfTheApiIsTranslated) {
    using server::StoreError;
    for (StoreError e : {StoreError::InvalidUserName, StoreError::InvalidPassword, StoreError::InvalidDisplayName,
                         StoreError::InvalidText, StoreError::InvalidDeviceId, StoreError::NameTaken,
                         StoreError::WrongCredentials, StoreError::TokenRefused, StoreError::NotFound,
                         StoreError::InsufficientBalance, StoreError::InvalidAmount, StoreError::AlreadyDone,
                         StoreError::NotReady, StoreError::Expired, StoreError::LimitReached, StoreError::Database}) {
        const std::string english(server::PlayerText(e));
        EXPECT_NE(texts::FromServer(english), english) << english;
    }
}

TEST_F(ServerTextsTest, ATextTheCatalogueLacksShowsAsSentAndEnglishShowsEverythingAsSent) {
    EXPECT_EQ(texts::FromServer("Maintenance at 22:00 tonight."), "Maintenance at 22:00 tonight.");
    EXPECT_EQ(texts::FromServer(""), "");
    texts::Use("en");
    EXPECT_EQ(texts::FromServer("Wrong user name or password."), "Wrong user name or password.");
}

}  // namespace
}  // namespace finshot
