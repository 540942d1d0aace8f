/*
 * Checks that a sprite registered as a function is painted on its first load and then shared. The
 * counter shows when the painter runs, and pointer equality shows that later loads return the same
 * sprite.
 */
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourcesTest, LazyPictureIsPaintedOnItsFirstLoadOnly) {
    engine::Resources res;
    int painted = 0;
    res.RegisterSprite("UI/lazy", std::function<engine::SpritePtr()>([&painted] {
                           ++painted;
                           auto s = std::make_shared<engine::Sprite>();
                           s->name = "UI/lazy";
                           s->width = 4;
                           return engine::SpritePtr(s);
                       }));
    // Asking whether the sprite exists must not paint it, so the counter is still 0.
    EXPECT_TRUE(res.HasSprite("UI/lazy"));
    EXPECT_EQ(painted, 0);
    auto first = res.LoadSprite("UI/lazy");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(res.LoadSprite("UI/lazy"), first);
    EXPECT_EQ(painted, 1);

    // A picture registered again replaces the painter.
    res.RegisterSprite("UI/lazy", std::make_shared<engine::Sprite>());
    EXPECT_NE(res.LoadSprite("UI/lazy"), first);
    EXPECT_EQ(painted, 1);
}

}  // namespace
