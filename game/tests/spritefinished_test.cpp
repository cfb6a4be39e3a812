/*
 * A null sprite and a newly created one, which has no animation cursor yet, must both count as
 * finished.
 */
#include "frontend/spritefinished.h"

#include "velko_c/sprite.h"

#include <gtest/gtest.h>

namespace {

TEST(SpriteFinishedTest, NoCursorCountsAsFinished)
{
    EXPECT_TRUE(spriteAnimationFinished(nullptr));
    velko::Sprite* sprite = spriteCreate();
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(spriteGetAnimationCursor(sprite), nullptr);
    EXPECT_TRUE(spriteAnimationFinished(sprite));
    spriteDestroy(sprite);
}

} // namespace
