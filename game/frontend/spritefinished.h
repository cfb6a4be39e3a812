#ifndef GAME_FRONTEND_SPRITEFINISHED_H
#define GAME_FRONTEND_SPRITEFINISHED_H

namespace velko {
class Sprite;
}

// Whether the sprite's animation has finished; a sprite without an animation
// cursor (or no sprite) counts as finished.
bool spriteAnimationFinished(velko::Sprite* _sprite);

#endif
