/*
 * Runs the account rules through the store's public calls: registration, sign-in by password or
 * device, profile changes and VIP points. The calls hand back either a value or a StoreError, so
 * refusals are told apart by comparing error(). What the calls do not reveal, such as row counts
 * and stored hashes, is read from the database with RawQuery and RawColumn. Opening the store a
 * second time within a test stands for a restart or a changed configuration.
 */
#include "tests/server/store/StoreFixture.h"

#include "model/profile/DisplayName.h"
#include "server/store/Validation.h"

#include <string>
#include <vector>

namespace finshot::server::test {
namespace {

using AccountTest = StoresTest;

TEST_P(AccountTest, RegisterThenSignInWithPassword) {
    auto& store = Open();
    auto made = store.Register("alice_01", "s3cret'pw");
    ASSERT_TRUE(made) << ErrorText(made.error());
    EXPECT_EQ(made->userName, "alice_01");
    EXPECT_EQ(made->displayName, "alice_01");
    EXPECT_FALSE(made->guest);
    EXPECT_EQ(made->gem, 500);
    EXPECT_EQ(made->faceId, "none");
    EXPECT_EQ(made->avatar, "caduoi");

    auto in = store.SignInPassword("alice_01", "s3cret'pw");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->id, made->id);
    // Names compare without case, for sign-in as for uniqueness.
    auto upper = store.SignInPassword("ALICE_01", "s3cret'pw");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->id, made->id);
}

TEST_P(AccountTest, WrongPasswordAndUnknownUserAreRefusedAlike) {
    auto& store = Open();
    ASSERT_TRUE(store.Register("bobby1", "password1"));
    // The pairs cover a wrong password, one wrong only in case, an empty one, an unknown name, a
    // name with SQL in it and an empty name. They must share one error, or the answer would tell a
    // caller which names exist.
    for (auto [name, pass] : std::vector<std::pair<std::string, std::string>>{
             {"bobby1", "password2"}, {"bobby1", "Password1"}, {"bobby1", ""}, {"nobody1", "password1"},
             {"bobby1' --", "x"}, {"", "password1"}}) {
        auto in = store.SignInPassword(name, pass);
        ASSERT_FALSE(in) << name << " / " << pass;
        EXPECT_EQ(in.error(), StoreError::WrongCredentials) << name;
    }
}

TEST_P(AccountTest, DuplicateNameRefusedWhateverTheCase) {
    auto& store = Open();
    ASSERT_TRUE(store.Register("carol9", "abcdef"));
    // The password offered is a valid one, so the name is the only ground for refusal.
    for (const char* name : {"carol9", "CAROL9", "Carol9"}) {
        auto again = store.Register(name, "other-pass");
        ASSERT_FALSE(again) << name;
        EXPECT_EQ(again.error(), StoreError::NameTaken);
    }
    auto free = store.IsUserNameFree("CaRoL9");
    // The result wraps a bool: testing it says whether the query worked, and only *free says
    // whether the name is free.
    ASSERT_TRUE(free);
    EXPECT_FALSE(*free);
    EXPECT_TRUE(*store.IsUserNameFree("carol10"));
    // The original password still works: the refused attempts changed nothing.
    EXPECT_TRUE(store.SignInPassword("carol9", "abcdef"));
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM accounts"), "1");
}

TEST_P(AccountTest, RegistrationValidation) {
    auto& store = Open();
    struct Case {
        std::string name, pass;
        StoreError error;
    };
    // In each row only one of the two fields is bad, so the expected error is unambiguous. The
    // explicit length 7 keeps the text after the zero byte; without it the string would end at
    // "abc" and be refused for being short. The literal with \xfe is split because the letters d,
    // e and f would otherwise be read as more hex digits.
    const std::vector<Case> cases = {
        {"abcde", "abcdef", StoreError::InvalidUserName},             // 5 characters
        {"abcdefghijklmnop", "abcdef", StoreError::InvalidUserName},  // 16
        {"abc def", "abcdef", StoreError::InvalidUserName},
        {"x'); DROP TABLE accounts;--", "abcdef", StoreError::InvalidUserName},
        {"\xc3\xa9t\xc3\xa9-abc", "abcdef", StoreError::InvalidUserName},
        {"valid_1", "abcde", StoreError::InvalidPassword},              // 5
        {"valid_1", "abcdefghijklmnop", StoreError::InvalidPassword},   // 16
        {"valid_1", std::string("abc\0def", 7), StoreError::InvalidPassword},
        {"valid_1", "abc\xff\xfe" "def", StoreError::InvalidPassword},  // not UTF-8
    };
    for (const auto& c : cases) {
        auto made = store.Register(c.name, c.pass);
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error(), c.error) << c.name;
    }
    // Bounds that pass: 6 and 15 characters; a password of 15 two-byte characters.
    EXPECT_TRUE(store.Register("abcdef", "abcdef"));
    EXPECT_TRUE(store.Register("abcdefghijklmno", "abcdefghijklmno"));
    // Fifteen characters make 30 bytes here, so the password limit has to count characters, not
    // bytes.
    std::string wide;
    for (int i = 0; i < 15; ++i) wide += "\xc3\xa9";
    EXPECT_TRUE(store.Register("wide_pw", wide));
    EXPECT_TRUE(store.SignInPassword("wide_pw", wide));
    // Just the three valid registrations left a row; the refused ones above added nothing.
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM accounts"), "3");
}

TEST_P(AccountTest, PasswordsAreStoredAsSaltedSlowHashes) {
    auto& store = Open();
    ASSERT_TRUE(store.Register("dave01", "hunter22"));
    ASSERT_TRUE(store.Register("erin01", "hunter22"));
    const std::string a = RawQuery("SELECT password_hash FROM accounts WHERE user_name = 'dave01'");
    const std::string b = RawQuery("SELECT password_hash FROM accounts WHERE user_name = 'erin01'");
    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // iteration count is part of the record, so a hash made with 1000 rounds can still be checked
    // after the configured count changes.
    EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u) << a;
    EXPECT_NE(a, b);  // per-account salt
    EXPECT_EQ(a.find("hunter22"), std::string::npos);

    // A higher configured count upgrades the record at the next sign-in.
    auto options = Options();
    options.passwordIterations = 2000;
    auto& stronger = Open(options);
    // The upgrade has to happen during a sign-in, as only then is the clear password at hand to be
    // hashed again with 2000 iterations.
    ASSERT_TRUE(stronger.SignInPassword("dave01", "hunter22"));
    EXPECT_EQ(RawQuery("SELECT password_hash FROM accounts WHERE user_name = 'dave01'").rfind("pbkdf2-sha256$2000$", 0),
              0u);
    // Signs in against the rewritten record: it must still accept the right password and refuse a
    // wrong one.
    EXPECT_TRUE(stronger.SignInPassword("dave01", "hunter22"));
    EXPECT_FALSE(stronger.SignInPassword("dave01", "hunter23"));
}

TEST_P(AccountTest, DeviceSignInCreatesOneGuestPerDevice) {
    auto& store = Open();
    auto first = store.SignInDevice("3f786850e387550fdab836ed7e6dc881de23001b");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->created);
    EXPECT_TRUE(first->account.guest);
    EXPECT_EQ(first->account.gem, 500);
    // The guest's user name is made by the store, yet it has to pass the same check as a name
    // typed at registration.
    EXPECT_TRUE(validation::UserName(first->account.userName)) << first->account.userName;

    auto again = store.SignInDevice("3f786850e387550fdab836ed7e6dc881de23001b");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->created);
    EXPECT_EQ(again->account.id, first->account.id);
    EXPECT_EQ(again->account.gem, 500);  // no second starting credit

    auto other = store.SignInDevice("89e6c98d92887913cadf06b2adb97f26cde4849b");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->created);
    EXPECT_NE(other->account.id, first->account.id);
    EXPECT_NE(other->account.userName, first->account.userName);

    // Survives a restart; the device id is not kept in the clear.
    Close();
    auto& reopened = Open();
    auto later = reopened.SignInDevice("3f786850e387550fdab836ed7e6dc881de23001b");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->account.id, first->account.id);
    // Searching for just the first 12 characters of the id would also find a shortened copy of it.
    EXPECT_EQ(RawColumn("SELECT device_hash FROM accounts").find("3f786850e387"), std::string::npos);

    // A guest has no password, so no password opens it.
    for (const char* pass : {"", "abcdef", "null"}) {
        EXPECT_FALSE(reopened.SignInPassword(first->account.userName, pass));
    }
    // An empty id, one of 129 characters, and ids with a space or a line break get an error rather
    // than a new guest.
    for (const std::string& bad : {std::string(), std::string(129, 'a'), std::string("dev ice"), std::string("a\nb")}) {
        auto refused = reopened.SignInDevice(bad);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), StoreError::InvalidDeviceId);
    }
}

TEST_P(AccountTest, ProfileChanges) {
    auto& store = Open();
    auto a = store.Register("frank1", "abcdef");
    ASSERT_TRUE(a);
    // Text that would change the SQL if it were pasted in is stored as it is.
    const std::string tricky = "'); DROP TABLE accounts;";
    auto named = store.SetDisplayName(a->id, tricky);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->displayName, tricky);
    // Reads the account again, since the value returned by SetDisplayName alone would not prove
    // that the name was stored.
    EXPECT_EQ(store.GetAccount(a->id)->displayName, tricky);
    EXPECT_EQ(store.SetDisplayName(a->id, "Cá Voi Xanh")->displayName, "Cá Voi Xanh");
    // The length limit is met from both sides: the SQL text above has exactly 24 characters and is
    // accepted, while 25 are refused. Six spaces are long enough but still no name; a tab and a
    // byte that is not UTF-8 are refused too.
    for (const std::string& bad : {std::string("abcde"), std::string(25, 'a'), std::string("      "),
                                  std::string("abc\tdefg"), std::string("abc\xff" "defg")}) {
        auto refused = store.SetDisplayName(a->id, bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error(), StoreError::InvalidDisplayName);
    }
    EXPECT_EQ(store.SetDisplayName(999, "goodname").error(), StoreError::NotFound);
    EXPECT_EQ(store.SetAvatar(a->id, "ca_map")->avatar, "ca_map");
    EXPECT_EQ(store.SetAvatar(a->id, "").error(), StoreError::InvalidText);
    // The display name has changed by now, so this lookup goes by user name, without regard to
    // case.
    EXPECT_EQ(store.FindAccount("FRANK1")->id, a->id);
    EXPECT_EQ(store.FindAccount("nobody").error(), StoreError::NotFound);
}

TEST_P(AccountTest, VipLevelFollowsPoints) {
    auto& store = Open();
    auto a = store.Register("grace1", "abcdef");
    ASSERT_TRUE(a);
    // The steps are {level, points} and deliberately out of order: the level is the highest one
    // whose requirement is met, not the first met in the list. With 5100 points the first match
    // would be level 2, but level 3 is expected.
    const std::vector<VipStep> steps = {{2, 500}, {0, 0}, {1, 100}, {3, 2000}};
    EXPECT_EQ(store.AddVipPoints(a->id, 99, steps)->vipLevel, 0);
    auto exact = store.AddVipPoints(a->id, 1, steps);  // exactly the requirement
    EXPECT_EQ(exact->vipPoints, 100);
    EXPECT_EQ(exact->vipLevel, 1);
    EXPECT_EQ(store.AddVipPoints(a->id, 5000, steps)->vipLevel, 3);
    EXPECT_EQ(store.AddVipPoints(a->id, -1, steps).error(), StoreError::InvalidAmount);
    // 99 + 1 + 5000 = 5100: the refused negative amount took nothing away.
    EXPECT_EQ(store.GetAccount(a->id)->vipPoints, 5100);
}

TEST_P(AccountTest, DisplayNamesAreUniqueWithoutRegardToCaseOrLookAlikeForms) {
    auto& store = Open();
    auto a = store.Register("anna01", "abcdef");
    auto b = store.Register("bert01", "abcdef");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(store.SetDisplayName(a->id, "Cá Voi Xanh"));
    // All but the last are forms of the name the first account now holds. Unicode has no single
    // character for a Cyrillic a with an acute accent, so composing accents is not enough to match
    // that form; the look-alike letter has to be mapped as well.
    for (const std::string& same : {std::string("CÁ VOI XANH"), std::string("cá voi xanh"),
                                    std::string("Ca\xCC\x81 Voi Xanh"),  // the accent as a combining mark
                                    std::string("\xD0\xA1\xC3\xA1 Voi Xanh"),  // a Cyrillic Es for the C
                                    std::string("C\xD0\xB0\xCC\x81 Voi Xanh"),  // a Cyrillic a under the accent
                                    std::string("ANNA01")}) {  // a's first name, given up for the new one
        auto refused = store.SetDisplayName(b->id, same);
        if (same == "ANNA01") {
            EXPECT_TRUE(refused) << "a's old name is free again";
            continue;
        }
        ASSERT_FALSE(refused) << same;
        EXPECT_EQ(refused.error(), StoreError::NameTaken) << same;
    }
    // The name is kept in capitals as typed; case is ignored only when names are compared.
    EXPECT_EQ(store.GetAccount(b->id)->displayName, "ANNA01");
    // A new account's name is its user name, which counts too.
    auto c = store.Register("carl01", "abcdef");
    EXPECT_EQ(store.SetDisplayName(b->id, "CARL01").error(), StoreError::NameTaken);
    // Changing the case of one's own name is fine.
    EXPECT_EQ(store.SetDisplayName(a->id, "CÁ VOI XANH")->displayName, "CÁ VOI XANH");
    EXPECT_EQ(store.SetDisplayName(c->id, "Bert Sea")->displayName, "Bert Sea");
    // Look-alike letters from other scripts and a capital I for an l.
    ASSERT_TRUE(store.SetDisplayName(a->id, "Alice PAUL"));
    // A Cyrillic A, then a Greek Rho in place of the P. The second literal is split because the A
    // of "AUL" would be taken as a hex digit.
    for (const std::string& same : {std::string("\xD0\x90lice PAUL"), std::string("Alice \xCE\xA1" "AUL"),
                                    std::string("AIice PAUL")})
        EXPECT_EQ(store.SetDisplayName(b->id, same).error(), StoreError::NameTaken) << same;
}

TEST_P(AccountTest, DisplayNamesTheLabelsCouldReadAsMarkupOrStrayAccentsAreRefused) {
    auto& store = Open();
    auto a = store.Register("anna01", "abcdef");
    ASSERT_TRUE(a);
    // These are all within the length limit, so it is their content that is refused: tags, accents
    // with no letter at all, and accents piled on a space.
    for (const std::string& bad : {std::string("<size=90>Anna"), std::string("<color=#00000000>Anna"),
                                   std::string("\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81"),
                                   std::string("Anna \xCC\x81\xCC\x81\xCC\x81")})
        EXPECT_EQ(store.SetDisplayName(a->id, bad).error(), StoreError::InvalidDisplayName) << bad;
    // Typed with the accents apart, a name is kept composed.
    EXPECT_EQ(store.SetDisplayName(a->id, "Tua\xCC\x82\xCC\x81n An")->displayName, "Tu\xE1\xBA\xA5n An");
}

TEST_P(AccountTest, ANewAccountIsNotKnownByAnotherPlayersName) {
    auto& store = Open();
    auto a = store.Register("anna01", "abcdef");
    ASSERT_TRUE(a && store.SetDisplayName(a->id, "Dora99"));
    for (const char* userName : {"dora99", "D0RA99"}) {  // D-zero-RA too
        // Registration succeeds because the user name itself is free; only the display name taken
        // from it would clash. The two user names in this loop also look alike, yet both register.
        auto fresh = store.Register(userName, "abcdef");
        ASSERT_TRUE(fresh) << userName;
        EXPECT_FALSE(model::SameDisplayName(fresh->displayName, "Dora99")) << fresh->displayName;
        // The clash is resolved by adding something after the user name and a space, and the
        // result must still pass the ordinary display name check.
        EXPECT_EQ(fresh->displayName.rfind(std::string(userName) + " ", 0), 0u) << fresh->displayName;
        EXPECT_EQ(model::CheckDisplayName(fresh->displayName), model::NameProblem::None) << fresh->displayName;
        // No one else can take it either.
        EXPECT_EQ(store.SetDisplayName(a->id, fresh->displayName).error(), StoreError::NameTaken);
    }
    // Without a clash the user name is used as it is, with nothing added.
    EXPECT_EQ(store.Register("emil01", "abcdef")->displayName, "emil01");
}

// Cases written with TEST_P run only for the parameters their suite is instantiated with, so a new
// suite needs this line too.
FINSHOT_ON_BOTH_STORES(AccountTest);

}  // namespace
}  // namespace finshot::server::test
