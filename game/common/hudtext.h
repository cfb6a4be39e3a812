#ifndef GAME_COMMON_HUDTEXT_H
#define GAME_COMMON_HUDTEXT_H

#include "velko_c/text.h"
#include "velkp/maths/rectangle.h"

// Places a HUD text with its left at _x and the middle of its glyphs on the
// line _y, whatever its font's spacing above them.
inline void hudTextPlace(velko::Text* _text, float _x, float _y)
{
    textSetOrigin(_text, 0.0f, 0.0f);
    textSetPosition(_text, 0.0f, 0.0f);
    velkp::Rectangle<float> glyphs = textGetBounds(_text);
    textSetOrigin(_text, 0.0f, glyphs.getPoint(0).y + glyphs.getHeight() / 2.0f);
    textSetPosition(_text, _x, _y);
}

#endif
