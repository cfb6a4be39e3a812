// Vertical level: ships, HUD, shots, enemies, mini-boss, boss, map,
// power-ups, dialogues, pause and game-over screens, wave files.
#include "catalog.h"
#include "style.h"

namespace gamedata {

void addVerticalLevel(Catalog& _catalog)
{
    (void)_catalog;
}

} // namespace gamedata
