/*
 * Tells whether a sprite's animation is over, checking for null before it uses the sprite or
 * cursor.
 */
#include "frontend/spritefinished.h"

#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko_c/sprite.h"

bool spriteAnimationFinished(velko::Sprite* _sprite)
{
    if (!_sprite)
        return true;
    const velko::AnimationCursor* cursor = spriteGetAnimationCursor(_sprite);
    return !cursor || cursor->isFinished();
}
