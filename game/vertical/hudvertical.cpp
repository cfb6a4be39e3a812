#include "vertical/hudvertical.h"

#include "velko_c/sprite.h"

VerticalHud* hudVerticalCreate(VerticalPlayer* /*_player*/)
{
    return new VerticalHud{};
}

void hudVerticalFree(VerticalHud* _hud)
{
    if (_hud == nullptr)
        return;
    for (velko::Sprite* gauge : _hud->gauges)
        if (gauge != nullptr)
            spriteDestroy(gauge);
    if (_hud->panel != nullptr)
        spriteDestroy(_hud->panel);
    if (_hud->scoreBackground != nullptr)
        spriteDestroy(_hud->scoreBackground);
    delete _hud;
}
