/*
 * Pins the rules a player's name and picture must pass, mostly as tables of literal input and
 * expected answer. A typed name is normalized first and then checked, and a separate comparison
 * decides whether two spellings count as one name. Letters outside ASCII are given as raw UTF-8
 * bytes, which keeps the expected results independent of the source file's encoding.
 */
#include "model/profile/Avatars.h"
#include "model/profile/DisplayName.h"

#include <gtest/gtest.h>

using namespace finshot::model;

TEST(DisplayName, TheRuleCountsCharactersAndRefusesWhatTheFontCannotDraw) {
    struct Case {
        const char* name;
        // A hex escape takes in every hex digit after it, so a literal is split where a 1 follows:
        // \x7f and 1 written together would be read as the single escape \x7f1.
        const char* text;
        NameProblem expected;
    } cases[] = {
        {"5 letters", "Alice", NameProblem::TooShort},
        {"6 letters", "Alice1", NameProblem::None},
        {"24 letters", "abcdefghijklmnopqrstuvwx", NameProblem::None},
        {"25 letters", "abcdefghijklmnopqrstuvwxy", NameProblem::TooLong},
        {"6 Vietnamese letters in 8 bytes", "Nguy\xE1\xBB\x85n", NameProblem::None},
        {"Vietnamese with decomposed accents", "Tua\xCC\x82\xCC\x81n An", NameProblem::NotComposed},
        {"an accent that composes with nothing", "Alicex\xCC\x81", NameProblem::None},
        {"Cyrillic", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2", NameProblem::None},
        {"spaces only", "        ", NameProblem::Blank},
        {"a tab", "Alice\t1", NameProblem::Undrawable},
        {"a newline", "Alice\n1", NameProblem::Undrawable},
        {"a DEL", "Alice\x7f" "1", NameProblem::Undrawable},
        {"a zero-width space", "Alice\xE2\x80\x8B" "1", NameProblem::Undrawable},
        {"a right-to-left override", "Alice\xE2\x80\xAE" "1", NameProblem::Undrawable},
        {"a no-break space", "Alice\xC2\xA0" "1", NameProblem::Undrawable},
        {"an emoji", "Alice \xF0\x9F\x90\x9F", NameProblem::Undrawable},
        {"Chinese", "\xE9\xB1\xBC\xE9\xB1\xBC\xE9\xB1\xBC\xE9\xB1\xBC\xE9\xB1\xBC\xE9\xB1\xBC", NameProblem::Undrawable},
        {"broken UTF-8", "Alice\xC3", NameProblem::NotText},
        {"an overlong slash", "Alice\xC0\xAF", NameProblem::NotText},
        {"a size tag", "<size=90>Alice", NameProblem::Markup},
        {"an invisible colour tag", "<color=#00000000>Alice", NameProblem::Markup},
        {"a lone angle bracket", "Alice >3", NameProblem::Markup},
        {"starting with an accent", "\xCC\x81" "Alice1", NameProblem::BareAccent},
        {"only accents", "\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81", NameProblem::BareAccent},
        {"an accent on a space", "Alice \xCC\x81" "1", NameProblem::BareAccent},
        {"an accent on a digit", "Alice1\xCC\x81", NameProblem::BareAccent},
    };
    // Past the four length rows, each row that is valid UTF-8 holds 6 to 24 code points, so a
    // length answer cannot hide the problem it is there for. The colour tag, for one, has 17
    // characters before the 5 of Alice, 22 in all.
    for (const Case& c : cases) EXPECT_EQ(CheckDisplayName(c.text), c.expected) << c.name;
}

TEST(DisplayName, NormalizingTrimsAndComposesSoTypedAccentsPass) {
    EXPECT_EQ(NormalizeDisplayName("  Alice 1  "), "Alice 1");
    EXPECT_EQ(NormalizeDisplayName("   "), "");
    // The a, U+0302 and U+0301 become the one letter U+1EA5, so 9 code points shrink to 7 once the
    // outer spaces are gone. The inner space stays.
    const std::string composed = NormalizeDisplayName(" Tua\xCC\x82\xCC\x81n An ");
    EXPECT_EQ(composed, "Tu\xE1\xBA\xA5n An");
    EXPECT_EQ(CheckDisplayName(composed), NameProblem::None);
    EXPECT_EQ(NormalizeDisplayName(" Alice\xC3"), "Alice\xC3");  // not UTF-8: left for the rule to refuse
}

TEST(DisplayName, LookAlikeNamesAreOneName) {
    struct Case {
        const char* name;
        const char* taken;
        const char* other;
        bool same;
    } cases[] = {
        {"itself", "Alice1", "Alice1", true},
        {"case", "Alice1", "ALICE1", true},
        {"full-width letters", "Alice1", "\xEF\xBC\xA1lice1", true},
        {"a Cyrillic A", "Alice1", "\xD0\x90lice1", true},
        {"a Cyrillic a in capitals", "alice1", "\xD0\x90" "LICE1", true},
        {"a Greek Rho for P", "PAUL99", "\xCE\xA1" "AUL99", true},
        {"a capital I for l", "Alice1", "AIice1", true},
        {"a capital I for l, other case", "alice1", "AIice1", true},
        {"a zero for O", "OSCAR1", "0SCAR1", true},
        {"a decomposed accent", "Tu\xE1\xBA\xA5n An", "Tua\xCC\x82\xCC\x81n An", true},
        {"another name", "Alice1", "Alicia", false},
        {"one letter more", "Alice1", "Alice11", false},
        {"an accent makes another name", "Tuan An", "Tu\xE1\xBA\xA5n An", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameDisplayName(c.taken, c.other), c.same) << c.name;
        // The answer must not depend on which of the two names was taken first.
        EXPECT_EQ(SameDisplayName(c.other, c.taken), c.same) << c.name << " (the other way)";
    }
}

TEST(Avatars, OnlyTheServedChoicesAndTheBuiltInNamesAreAccepted) {
    for (const auto& link : AvatarChoices()) EXPECT_TRUE(IsAvatarChoice(link)) << link;
    EXPECT_TRUE(IsAvatarChoice("caduoi"));
    // Only whole matches count: cadu is a prefix of caduoi, and the ?x form begins with a png
    // path, yet both are refused.
    for (const char* other : {"", "http://elsewhere.example/me.png", "/pictures/avatars/../secret.png",
                              "/pictures/avatars/camap.png?x", "cadu"})
        EXPECT_FALSE(IsAvatarChoice(other)) << other;
}
