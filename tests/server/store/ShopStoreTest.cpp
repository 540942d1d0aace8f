/*
 * Runs the store's three ways of paying out gems (purchases, gift codes and ad rewards) and checks
 * that a repeated claim pays nothing. Every test opens a store, registers accounts that begin with
 * the fixture's 500 gems, then claims against them, so expected balances are 500 plus what was
 * paid. Refusals are told apart by their StoreError. Expiry and the daily cap depend on the
 * fixture's clock, which moves only when a test calls Advance.
 */
#include "tests/server/store/StoreFixture.h"

namespace finshot::server::test {
namespace {

using ShopStoreTest = StoresTest;

// 55000 points reach the step at 20000 but not the one at 100000, so the purchase below ends at
// level 1.
const VipStep kSteps[] = {{0, 0}, {1, 20000}, {2, 100000}};

TEST_P(ShopStoreTest, APurchasePaysGemsAndVipPointsTogetherOncePerOrder) {
    auto& s = Open();
    const auto a = s.Register("buyer01", "secret99");
    ASSERT_TRUE(a);
    const auto after = s.CreditPurchase(a->id, 55000, "iap:T-1", "gems.55k", 55000, kSteps);
    ASSERT_TRUE(after) << ErrorText(after.error());
    EXPECT_EQ(after->gem, 500 + 55000);
    EXPECT_EQ(after->vipPoints, 55000);
    EXPECT_EQ(after->vipLevel, 1);

    // The same order again pays nothing, gems or points.
    EXPECT_EQ(s.CreditPurchase(a->id, 55000, "iap:T-1", "gems.55k", 55000, kSteps).error(), StoreError::AlreadyDone);
    const auto account = s.GetAccount(a->id);
    EXPECT_EQ(account->gem, 500 + 55000);
    EXPECT_EQ(account->vipPoints, 55000);
    // Counts rows over a separate connection: the refused repeat must not leave a second purchase
    // entry.
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM ledger WHERE reason = 'purchase'"), "1");
    EXPECT_TRUE(s.AuditLedger()->empty());
}

TEST_P(ShopStoreTest, AGiftCodePaysOncePerAccountAndTellsWrongUsedExpiredAndUsedUpApart) {
    auto& s = Open();
    const auto a = s.Register("giftee01", "secret99");
    const auto b = s.Register("giftee02", "secret99");
    const auto c = s.Register("giftee03", "secret99");
    ASSERT_TRUE(s.AddGiftCode({"WELCOME", 2000, 2, 0}));
    ASSERT_TRUE(s.AddGiftCode({"OLD", 100, 10, Now() + 60}));
    EXPECT_EQ(s.AddGiftCode({"welcome", 1, 1, 0}).error(), StoreError::NameTaken);
    // The reply's "gem" is 32-bit: a bigger code would show a wrapped amount.
    EXPECT_EQ(s.AddGiftCode({"HUGE", 100'000'000'000'000, 1, 0}).error(), StoreError::InvalidAmount);
    // 2^31 is one more than a signed 32-bit value holds; the next line shows that 2^31 - 1 is
    // still accepted.
    EXPECT_EQ(s.AddGiftCode({"EDGE", 2'147'483'648, 1, 0}).error(), StoreError::InvalidAmount);
    EXPECT_TRUE(s.AddGiftCode({"MOST", 2'147'483'647, 1, 0}));

    const auto first = s.RedeemGiftCode(a->id, "welcome");  // any case
    ASSERT_TRUE(first) << ErrorText(first.error());
    EXPECT_EQ(first->gem, 2000);
    EXPECT_EQ(first->balance, 2500);
    struct Case {
        AccountId account;
        const char* code;
        StoreError error;
    };
    // Lands exactly on the expiry of OLD, so a code is already expired at that second, not one
    // later.
    Advance(60);
    for (const Case& k : {Case{a->id, "WELCOME", StoreError::AlreadyDone}, Case{a->id, "NOPE", StoreError::NotFound},
                          Case{a->id, "", StoreError::NotFound}, Case{a->id, "OLD", StoreError::Expired}}) {
        EXPECT_EQ(s.RedeemGiftCode(k.account, k.code).error(), k.error) << k.code;
    }
    // Succeeds only if the refused repeat by the first account did not use up the second and last
    // use of WELCOME.
    EXPECT_TRUE(s.RedeemGiftCode(b->id, "WELCOME"));
    EXPECT_EQ(s.RedeemGiftCode(c->id, "WELCOME").error(), StoreError::LimitReached);
    EXPECT_EQ(s.GetAccount(a->id)->gem, 2500);
    EXPECT_EQ(s.GetAccount(c->id)->gem, 500);
}

TEST_P(ShopStoreTest, AdRewardsPayOncePerTokenUpToTheDailyCap) {
    auto& s = Open();
    const auto a = s.Register("viewer01", "secret99");
    EXPECT_EQ(*s.CreditAdReward(a->id, 50, "ad:1", 2), 550);
    EXPECT_EQ(s.CreditAdReward(a->id, 50, "ad:1", 2).error(), StoreError::AlreadyDone);
    EXPECT_EQ(*s.CreditAdReward(a->id, 50, "ad:2", 2), 600);
    EXPECT_EQ(s.CreditAdReward(a->id, 50, "ad:3", 2).error(), StoreError::LimitReached);
    EXPECT_EQ(*s.AdRewardsToday(a->id), 2);
    // A new server day opens the cap again.
    Advance(24 * 3600);
    EXPECT_EQ(*s.AdRewardsToday(a->id), 0);
    // The token refused by the cap yesterday pays now, so a LimitReached refusal must not mark it
    // as used.
    EXPECT_EQ(*s.CreditAdReward(a->id, 50, "ad:3", 2), 650);
}

FINSHOT_ON_BOTH_STORES(ShopStoreTest);

}  // namespace
}  // namespace finshot::server::test
