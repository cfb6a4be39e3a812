/*
 * Swaps the sprite in a slot, destroying the old one first.
 */
#include "third/zclevel.h"

#include "velko_c/sprite.h"

void zcReplaceSprite(velko::Sprite*& _slot, velko::Sprite* _sprite)
{
    if (_slot != nullptr)
        spriteDestroy(_slot);
    _slot = _sprite;
}
