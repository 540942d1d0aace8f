// The shared field step over plain tables: the order of a tick and the target-lock rule.
#include "model/motion/FieldStep.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace finshot::model {
namespace {

// Fish that stand still (they "move" by nothing) and bullets that fly straight up.
struct Plain {
    struct Fish {
        float x, y, r;
    };
    struct Bullet {
        float x, y;
        std::int32_t seat;
    };
    Plain(std::vector<Fish> f, std::vector<Bullet> b, float step = 0.1f) : fish(std::move(f)), bullets(std::move(b)), rise(step) {}

    std::vector<Fish> fish;
    std::vector<Bullet> bullets;
    float rise;
    std::vector<std::pair<std::size_t, std::size_t>> strikes;  // fish, bullet
    std::vector<std::size_t> leftFish, leftBullets;

    std::size_t BulletCount() const { return bullets.size(); }
    Step2 BulletAt(std::size_t i) const { return {bullets[i].x, bullets[i].y}; }
    std::int32_t BulletSeat(std::size_t i) const { return bullets[i].seat; }
    void MoveBullet(std::size_t i) { bullets[i].y += rise; }
    void BulletLeaves(std::size_t i) { leftBullets.push_back(i); }
    std::size_t FishCount() const { return fish.size(); }
    Step2 FishAt(std::size_t j) const { return {fish[j].x, fish[j].y}; }
    float FishRadius(std::size_t j) const { return fish[j].r; }
    void MoveFish(std::size_t) {}
    void FishLeaves(std::size_t j) { leftFish.push_back(j); }
    void Strike(std::size_t j, std::size_t i) { strikes.emplace_back(j, i); }
};

using Strikes = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(FieldStep, ALockedSeatStrikesOnlyItsFishUntilThatFishHasLeft) {
    // Fish 0 and 2 share the box the bullets are in; fish 1 is past the edge and leaves.
    const std::vector<Plain::Fish> fish = {{0.0f, 1.0f, 0.5f}, {0.0f, 7.5f, 0.5f}, {0.0f, 1.0f, 0.5f}};
    const std::vector<Plain::Bullet> bullets = {{0.0f, 0.9f, 3}, {0.0f, 0.9f, 4}};
    struct Case {
        const char* what;
        SeatLocks locks;
        bool allPairs;
        Strikes strikes;
    };
    const std::vector<Case> cases = {
        {"no locks: the first fish takes both", kNoLocks, false, {{0, 0}, {0, 1}}},
        {"seat 3 on fish 2: its bullet passes fish 0", {kNoLock, kNoLock, 2, kNoLock}, false, {{0, 1}, {2, 0}}},
        {"the same, every bullet against every fish", {kNoLock, kNoLock, 2, kNoLock}, true, {{0, 1}, {2, 0}}},
        {"seat 3 on fish 1, which leaves before fish 2 is searched", {kNoLock, kNoLock, 1, kNoLock}, false, {{0, 1}, {2, 0}}},
        {"a lock past the table holds nothing back", {kNoLock, kNoLock, 9, kNoLock}, false, {{0, 0}, {0, 1}}},
        {"another seat's lock leaves seat 3 alone", {kNoLock, kNoLock, kNoLock, 2}, false, {{0, 0}, {2, 1}}},
    };
    for (const Case& c : cases) {
        Plain side(fish, bullets);
        FieldStep step;
        step.allPairs = c.allPairs;
        step.Run(side, c.locks);
        EXPECT_EQ(side.strikes, c.strikes) << c.what;
        EXPECT_EQ(side.leftFish, std::vector<std::size_t>{1}) << c.what;
        EXPECT_TRUE(step.FishLeft(1) && !step.FishLeft(0) && !step.FishLeft(2)) << c.what;
        EXPECT_TRUE(step.BulletGone(0) && step.BulletGone(1)) << c.what;
    }
}

TEST(FieldStep, ABulletPastTheEdgeLeavesBeforeItMovesAndStrikesNothing) {
    // Bullet 0 is beyond |y| > 6 and would move back in; bullet 1 moves into the fish's box.
    Plain side({{0.0f, 5.5f, 0.6f}}, {{0.0f, 6.05f, 0}, {0.0f, 5.3f, 0}}, -0.1f);
    FieldStep step;
    step.Run(side);
    EXPECT_EQ(side.leftBullets, std::vector<std::size_t>{0});
    EXPECT_EQ(side.strikes, (Strikes{{0, 1}}));
    EXPECT_FLOAT_EQ(side.bullets[0].y, 6.05f);  // never moved
}

}  // namespace
}  // namespace finshot::model
