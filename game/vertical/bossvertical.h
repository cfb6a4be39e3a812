#ifndef GAME_VERTICAL_BOSSVERTICAL_H
#define GAME_VERTICAL_BOSSVERTICAL_H

#include <cstdint>

// The vertical level's boss, its pustules, laser and adds. The enemy module
// runs its update, draws and hit tests.

bool bossIsActive();
void bossStart();
void bossUpdate();
void bossDraw();
// A player shot; true when it is stopped.
bool bossShotHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage, std::uint32_t* _score);
// A ship touching the body.
bool bossShipHit(std::int16_t _x, std::int16_t _y, double _radius);
// The laser's zone while it fires: below (x, y) within 220 pixels of x.
bool bossLaserZone(std::int16_t* _zoneX, std::int16_t* _zoneY);
// Every add the ship touches is removed with its explosion.
bool addsShipHit(std::int16_t _x, std::int16_t _y, double _radius);
void bossFree();

#endif
