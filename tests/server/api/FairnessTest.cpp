// The public fairness record over plain GET: revealed seeds by room and page, never a
// running period's; the odds with every fish's kill chance and pay.
#include "ApiFixture.h"

namespace {

using finshot::server::FairSeed;

class Fairness : public ApiFixture {
protected:
    nlohmann::json Get(const std::string& endpoint, int status = 200) {
        const HttpResult r = GetRaw(endpoint);
        EXPECT_EQ(r.status, status) << endpoint << ": " << r.body;
        return nlohmann::json::parse(r.body, nullptr, false);
    }
    void Keep(std::int64_t period, std::int64_t revealedAt) {
        ASSERT_TRUE(storage_->KeepFairSeed(FairSeed{"gold_100_1", period, std::string(64, '1'), std::string(64, '2'), "n1", 10, revealedAt}));
    }
};

TEST_F(Fairness, SeedsAreServedOnceRevealedNewestFirstInPages) {
    options.odds.returnToPlayer = 0.9;
    StartServer();
    for (std::int64_t p = 1; p <= 3; ++p) Keep(p, 100 + p);
    Keep(4, 0);  // still running
    auto page = Get("fairness/seeds?room=gold_100_1&limit=2");
    EXPECT_EQ(page["room"], "gold_100_1");
    ASSERT_EQ(page["seeds"].size(), 2u);
    EXPECT_EQ(page["seeds"][0]["period"], 3);
    EXPECT_EQ(page["seeds"][0]["seed"], std::string(64, '1'));
    EXPECT_EQ(page["seeds"][0]["commit"], std::string(64, '2'));
    EXPECT_EQ(page["next_before"], 2);
    page = Get("fairness/seeds?room=gold_100_1&before=2");
    ASSERT_EQ(page["seeds"].size(), 1u);
    EXPECT_FALSE(page.contains("next_before"));
    EXPECT_TRUE(Get("fairness/seeds?room=gold_100_1&period=4")["seeds"].empty());
    EXPECT_EQ(Get("fairness/seeds?room=gold_100_1&period=2")["seeds"].size(), 1u);
    for (const char* bad : {"fairness/seeds", "fairness/seeds?room=", "fairness/seeds?room=gold_100_1&period=x",
                            "fairness/seeds?room=gold_100_1&limit=-1", "fairness/seeds?room=%zz"})
        EXPECT_TRUE(Get(bad, 400).contains("error")) << bad;

    const auto odds = Get("fairness/odds");
    EXPECT_DOUBLE_EQ(odds["return_to_player"].get<double>(), 0.9);
    EXPECT_DOUBLE_EQ(odds["kill_return"].get<double>(), 0.89);
    ASSERT_FALSE(odds["fish"].empty());
    bool jackpot = false;
    for (const auto& f : odds["fish"]) {
        if (f.contains("pay_per_bet")) {
            EXPECT_NEAR(f["kill_chance"].get<double>() * f["pay_per_bet"].get<double>(), std::min(0.89, f["pay_per_bet"].get<double>()), 1e-9)
                << f["type"];
        } else {
            jackpot = true;
            EXPECT_EQ(f["group"], "jackpot");
        }
    }
    EXPECT_TRUE(jackpot);
    // Other endpoints keep their POST-only answer.
    EXPECT_EQ(GetRaw("fairness/other").status, 405);
}

}  // namespace
