/*
 * Checks two rules for a player's profile: which display names are accepted, and which avatar
 * names may be chosen. CheckDisplayName returns a single reason, so the table pins which reason
 * wins when a name could fail in several ways. Trimming is a separate function with its own
 * checks.
 */
#include "model/profile/Avatars.h"
#include "model/profile/DisplayName.h"

#include <gtest/gtest.h>

using namespace finshot::model;

TEST(DisplayName, TheRuleCountsCharactersAndRefusesWhatTheFontCannotDraw) {
    // Non-ASCII text is written as byte escapes. Some literals are split before "1" because a hex
    // escape swallows all the hex digits that follow it.
    struct Case {
        const char* name;
        const char* text;
        NameProblem expected;
    } cases[] = {
        {"5 letters", "Alice", NameProblem::TooShort},
        {"6 letters", "Alice1", NameProblem::None},
        {"24 letters", "abcdefghijklmnopqrstuvwx", NameProblem::None},
        {"25 letters", "abcdefghijklmnopqrstuvwxy", NameProblem::TooLong},
        {"6 Vietnamese letters in 8 bytes", "Nguy\xE1\xBB\x85n", NameProblem::None},
        {"Vietnamese with decomposed accents", "Tua\xCC\x82\xCC\x81n An", NameProblem::None},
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
    };
    // The limits are 6 and 24 characters, not bytes: the 8-byte Vietnamese name counts as 6. The
    // undrawable names have six or seven characters and the blank one eight, so length cannot be
    // what refuses them.
    for (const Case& c : cases) EXPECT_EQ(CheckDisplayName(c.text), c.expected) << c.name;
    EXPECT_EQ(TrimDisplayName("  Alice 1  "), "Alice 1");
    EXPECT_EQ(TrimDisplayName("   "), "");
}

TEST(Avatars, OnlyTheServedChoicesAndTheBuiltInNamesAreAccepted) {
    for (const auto& link : AvatarChoices()) EXPECT_TRUE(IsAvatarChoice(link)) << link;
    EXPECT_TRUE(IsAvatarChoice("caduoi"));
    // "cadu" is the start of the accepted "caduoi", so a match on a prefix is not enough.
    for (const char* other : {"", "http://elsewhere.example/me.png", "/pictures/avatars/../secret.png",
                              "/pictures/avatars/camap.png?x", "cadu"})
        EXPECT_FALSE(IsAvatarChoice(other)) << other;
}
