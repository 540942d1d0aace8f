// The bullet grid gives the same strikes as testing every bullet against every fish: the
// edges of a box, bullets beyond the field, large and empty boxes, seat zones and refusals.
#include "model/motion/BulletField.h"
#include "model/motion/HitBox.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace finshot::model;

namespace {

// Centre and half-side of a square hit box. r is not a circle's radius, so a bullet near a corner
// of the box still strikes.
struct Fish {
    float x, y, r;
};

// The rule as written plainly: fish in order, each takes every free bullet in its box.
std::vector<std::vector<std::uint32_t>> AllPairs(const std::vector<Fish>& fish, const std::vector<FieldBullet>& bullets) {
    // One flag per bullet, shared by the whole list of fish: a bullet claimed by an earlier fish
    // is skipped for the later ones, which makes the order of the fish part of the result.
    std::vector<std::uint8_t> taken(bullets.size(), 0);
    std::vector<std::vector<std::uint32_t>> out;
    for (const Fish& f : fish) {
        out.emplace_back();
        for (std::uint32_t i = 0; i < bullets.size(); ++i)
            if (!taken[i] && BulletHitsFish(f.x, f.y, f.r, bullets[i].x, bullets[i].y, bullets[i].gunPos)) {
                taken[i] = 1;
                out.back().push_back(i);
            }
    }
    return out;
}

// Runs the same input through BulletField, one Take per fish in list order. The nested lists are
// later compared with ==, so the grid has to return indices in ascending order for a fish, as the
// plain loop does, and not merely the same set.
std::vector<std::vector<std::uint32_t>> Grid(const std::vector<Fish>& fish, const std::vector<FieldBullet>& bullets) {
    BulletField field;
    field.Reset(bullets);
    std::vector<std::vector<std::uint32_t>> out;
    std::vector<std::uint32_t> struck;
    for (const Fish& f : fish) {
        field.Take(f.x, f.y, f.r, struck);
        // struck is copied out here because the next Take replaces its contents; a fish that hits
        // nothing must leave it empty to match AllPairs.
        out.push_back(struck);
    }
    return out;
}

}  // namespace

TEST(BulletField, EdgeCasesStrikeAsTheAllPairsTest) {
    struct Case {
        const char* what;
        std::vector<Fish> fish;
        std::vector<FieldBullet> bullets;
    };
    // In the shared bullet case the first fish spans x from 0 to 2 and takes the bullets at 1.1
    // and 1.9, so the second fish must get an empty list although both lie in its box as well.
    const std::vector<Case> cases = {
        {"on the box edge misses, just inside hits", {{0.0f, 0.0f, 0.5f}}, {{0.5f, 0.0f, 0}, {0.4999f, 0.0f, 0}, {0.0f, -0.5f, 0}}},
        {"the earlier fish takes a shared bullet", {{1.0f, 1.0f, 1.0f}, {1.2f, 1.0f, 1.0f}}, {{1.1f, 1.0f, 0}, {1.9f, 1.0f, 0}}},
        {"a fish takes every bullet in its box", {{-3.0f, 2.0f, 0.8f}}, {{-3.1f, 2.1f, 1}, {-2.5f, 1.5f, 2}, {-3.7f, 2.7f, 3}}},
        {"beyond the field, into the edge cells", {{11.5f, 6.8f, 1.5f}, {-11.9f, -6.9f, 0.5f}}, {{10.4f, 6.2f, 0}, {-12.1f, -7.1f, 0}, {30.0f, 30.0f, 0}}},
        {"a box wider than many cells", {{0.0f, 0.0f, 9.0f}}, {{-8.0f, -5.0f, 0}, {8.5f, 5.5f, 0}, {0.0f, 0.0f, 0}}},
        {"no box at all", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}}, {{0.0f, 0.0f, 0}}},
        {"the shooter's own corner zone", {{-2.8f, 4.2f, 1.0f}, {-2.8f, 4.2f, 1.0f}}, {{-2.8f, 4.2f, 1}, {-2.8f, 4.2f, 2}}},
        {"cell borders", {{0.0f, 0.0f, 0.25f}, {1.0f, 1.0f, 0.25f}}, {{-0.0f, 0.1f, 0}, {1.0f, 0.999f, 0}, {0.999f, 1.0f, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Grid(c.fish, c.bullets), AllPairs(c.fish, c.bullets)) << c.what;
}

TEST(BulletField, RandomTicksStrikeAsTheAllPairsTest) {
    // The fixed seed makes a failing tick repeatable with the same standard library. The ranges go
    // past the limits of the field, so bullets and fish outside it are drawn too.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-12.5f, 12.5f), y(-7.5f, 7.5f), r(0.05f, 2.5f);
    for (int tick = 0; tick < 2000; ++tick) {
        // From 0 to 79 fish and, below, from 0 to 159 bullets, so ticks with none of either can
        // occur.
        std::vector<Fish> fish(rng() % 80);
        for (Fish& f : fish) f = {x(rng), y(rng), r(rng)};
        std::vector<FieldBullet> bullets(rng() % 160);
        for (FieldBullet& b : bullets) b = {x(rng), y(rng), static_cast<std::int32_t>(rng() % 5)};
        ASSERT_EQ(Grid(fish, bullets), AllPairs(fish, bullets)) << "tick " << tick;
    }
}

TEST(BulletField, ARefusedBulletStaysForTheNextFish) {
    BulletField field;
    const std::vector<FieldBullet> bullets = {{0.0f, 0.0f, 0}, {0.1f, 0.0f, 0}};
    field.Reset(bullets);
    std::vector<std::uint32_t> struck;
    // The predicate is false for bullet 0, so it must stay free and out of struck, while bullet 1
    // is taken. The second Take passes no predicate and finds just bullet 0 left.
    field.Take(0.0f, 0.0f, 1.0f, struck, [](std::uint32_t i) { return i != 0; });  // bullet 0 locked elsewhere
    EXPECT_EQ(struck, std::vector<std::uint32_t>{1});
    field.Take(0.0f, 0.0f, 1.0f, struck);
    EXPECT_EQ(struck, std::vector<std::uint32_t>{0});
    EXPECT_TRUE(field.Taken(0) && field.Taken(1));
}
