/*
 * Follows login tokens from issue through checking, restart, revocation, expiry and clean-up, on
 * both back ends. The fixture gives tokens a lifetime of 3600 seconds and a clock that moves only
 * through Advance(), so expiry can be tested to the second. Raw queries look past the store's
 * interface to see which rows are really kept.
 */
#include "tests/server/store/StoreFixture.h"

#include <string>
#include <vector>

namespace finshot::server::test {
namespace {

using TokenTest = StoresTest;

TEST_P(TokenTest, IssuedTokenIdentifiesTheAccountUntilItExpires) {
    auto& store = Open();
    auto a = store.Register("henry1", "abcdef");
    ASSERT_TRUE(a);
    auto token = store.IssueToken(a->id);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->token.size(), 64u);
    EXPECT_EQ(token->expiresAt, Now() + 3600);
    EXPECT_EQ(*store.CheckToken(token->token), a->id);

    // Kept only as a hash.
    EXPECT_EQ(RawColumn("SELECT hash FROM tokens").find(token->token), std::string::npos);
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM tokens"), "1");

    // Valid across a restart, refused from the second it expires.
    Close();
    // A new store object on the same database and clock, so the token can only be recognised from
    // what was stored.
    auto& reopened = Open();
    // Second 3599 of 3600 is the last valid one; one more makes the time equal to expiresAt, which
    // is refused.
    Advance(3599);
    EXPECT_EQ(*reopened.CheckToken(token->token), a->id);
    Advance(1);
    auto expired = reopened.CheckToken(token->token);
    ASSERT_FALSE(expired);
    EXPECT_EQ(expired.error(), StoreError::TokenRefused);
}

TEST_P(TokenTest, ForgedTokensAreRefused) {
    auto& store = Open();
    auto a = store.Register("irene1", "abcdef");
    auto token = store.IssueToken(a->id);
    ASSERT_TRUE(token);
    std::string flipped = token->token;
    // Choosing between two letters guarantees a change whatever character stood there.
    flipped[10] = flipped[10] == 'a' ? 'b' : 'a';
    std::string upper = token->token;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string hash = RawQuery("SELECT hash FROM tokens");
    for (const std::string& forged :
         {flipped, upper, token->token.substr(1), token->token + "0", std::string(64, '0'), std::string(),
          hash /* the stored hash itself is not a token */, std::string("' OR 1=1 --"), token->token + "\n"}) {
        auto checked = store.CheckToken(forged);
        ASSERT_FALSE(checked) << forged;
        EXPECT_EQ(checked.error(), StoreError::TokenRefused);
    }
    // The failed attempts must not have harmed the real token.
    EXPECT_EQ(*store.CheckToken(token->token), a->id);
}

TEST_P(TokenTest, RevokedTokensAreRefusedAndOthersKept) {
    auto& store = Open();
    auto a = store.Register("jacky1", "abcdef");
    auto b = store.Register("karen1", "abcdef");
    auto a1 = store.IssueToken(a->id);
    auto a2 = store.IssueToken(a->id);
    auto b1 = store.IssueToken(b->id);
    ASSERT_TRUE(a1 && a2 && b1);
    EXPECT_NE(a1->token, a2->token);
    ASSERT_TRUE(store.RevokeToken(a1->token));
    EXPECT_FALSE(store.CheckToken(a1->token));
    EXPECT_EQ(*store.CheckToken(a2->token), a->id);
    ASSERT_TRUE(store.RevokeAllTokens(a->id));
    EXPECT_FALSE(store.CheckToken(a2->token));
    EXPECT_EQ(*store.CheckToken(b1->token), b->id);
    // No account here has this id, so no token may be issued for it.
    EXPECT_EQ(store.IssueToken(12345).error(), StoreError::NotFound);
}

TEST_P(TokenTest, OnlyTheNewestTokensOfAnAccountStayAndExpiredOnesAreSwept) {
    auto& store = Open();
    auto a = store.Register("larry1", "abcdef");
    std::vector<std::string> tokens;
    // Twelve tokens with the first two refused means ten are kept. The one-second steps give each
    // a distinct issue time, and twelve seconds is far below the lifetime, so expiry cannot
    // explain the refusals.
    for (int i = 0; i < 12; ++i) {
        tokens.push_back(store.IssueToken(a->id)->token);
        Advance(1);
    }
    EXPECT_FALSE(store.CheckToken(tokens[0]));
    EXPECT_FALSE(store.CheckToken(tokens[1]));
    for (std::size_t i = 2; i < tokens.size(); ++i) EXPECT_TRUE(store.CheckToken(tokens[i])) << i;

    auto b = store.Register("mary01", "abcdef");
    // Beyond the lifetime of all earlier tokens. Issuing one for another account must sweep them,
    // leaving a single row.
    Advance(7200);
    ASSERT_TRUE(store.IssueToken(b->id));
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM tokens"), "1");
}

FINSHOT_ON_BOTH_STORES(TokenTest);

}  // namespace
}  // namespace finshot::server::test
