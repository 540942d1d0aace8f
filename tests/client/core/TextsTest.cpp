/*
 * Exercises the translation lookup, where the English text is its own key and also the fallback.
 * Use switches the running language, Choose stores the choice as well, and UseStored brings the
 * stored one back. A missing entry, an unknown language code and a translated pattern that cannot
 * be formatted end in English text.
 */
#include "ClientTest.h"

#include "client/core/Texts.h"

using namespace finshot;

namespace {

class TextsTest : public test::ClientTest {};

TEST_F(TextsTest, EnglishIsTheDefaultAndTheKeyItself) {
    EXPECT_EQ(texts::Current(), "en");
    EXPECT_EQ(Tr("You have not entered any gems"), "You have not entered any gems");
    // Numbers go in as plain digits; a caller that wants "1.500" must pass text it has already
    // grouped.
    EXPECT_EQ(Tr("and received {} gems", 1500), "and received 1500 gems");
    EXPECT_EQ(TrC("reward", "gold"), "gold");
}

TEST_F(TextsTest, VietnameseEntriesAreTheQuotedTextsExactly) {
    ASSERT_TRUE(texts::Use("vi"));
    EXPECT_EQ(Tr("You have not entered any gems"), "Ban chưa nhập kim cương");
    EXPECT_EQ(Tr("and received a {}k phone card", 20), "và nhận được thẻ điện thoại 20k");
    EXPECT_EQ(Tr("A new version is available\nPlease update"), "Đã có phiên bản mới\nMời bạn cập nhật");
    EXPECT_EQ(Tr(" When time is up, the player with the most points wins the prize. Players tied on points share "
                 "the prize equally."),
              " Khi hết thời gian, người chơi có số điểm cao nhất sẽ là người chiến thắng và giành được phần "
              "thưởng. Trong trường hợp bằng điểm nhau, phần thưởng sẽ được chia đều cho những người chơi.");
    // The context keeps two senses of one English word apart.
    EXPECT_EQ(TrC("reward", "gold"), "vàng");
    // The entry stored under the "reward" context is not found without it, so the key itself comes
    // back.
    EXPECT_EQ(Tr("gold"), "gold");
    // A text the catalogue lacks shows in English.
    EXPECT_EQ(Tr("No such text in any catalogue"), "No such text in any catalogue");
}

TEST_F(TextsTest, UnknownLanguageIsEnglishAndTheChoiceIsStored) {
    EXPECT_FALSE(texts::Use("xx"));
    EXPECT_EQ(texts::Current(), "en");

    EXPECT_TRUE(texts::Choose("vi"));
    // Reloading first makes the check read what was saved, not just what Choose left in memory.
    engine::StoredSettings::Shared().Reload();
    EXPECT_EQ(engine::StoredSettings::Shared().GetString(texts::kSettingKey), "vi");
    // Use does not touch the stored choice, which is why UseStored can return to "vi" from here.
    texts::Use("en");
    texts::UseStored();
    EXPECT_EQ(texts::Current(), "vi");

    ASSERT_GE(texts::Languages().size(), 2u);
    EXPECT_EQ(texts::Languages()[0].code, "en");
    EXPECT_EQ(texts::Languages()[1].name, "Tiếng Việt");
}

TEST_F(TextsTest, ABrokenTranslatedPatternFallsBackToEnglish) {
    fmt::format_args none = fmt::make_format_args();
    int gems = 7;
    // The translation asks for two values and only one is given, so formatting it fails and the
    // English pattern is filled with 7 instead. The case below fails on an unclosed brace.
    EXPECT_EQ(texts::Fill("and received {} gems", "và nhận được {} {} kim cương", fmt::make_format_args(gems)),
              "and received 7 gems");
    EXPECT_EQ(texts::Fill("Plain", "Đơn {", none), "Plain");
}

}  // namespace
