#ifndef GAME_HORIZONTAL_EFFECTS_H
#define GAME_HORIZONTAL_EFFECTS_H

#include <cstdint>

namespace sf {
class Sound;
}
struct FrameSet;
struct HorizontalEnemy;
struct HorizontalPlayer;

// Short-lived pictures of the horizontal level (explosions, a beam, a
// charging glow, ship shields) in one list that owns them; their frames
// belong to the frame sets. Also the enemies' eight death sounds.
struct Effect {
    // Seconds left (beam, glow).
    float life;
    // Degrees per second.
    float spin;
    // Pixels per frame.
    float vx;
    float vy;
    float rotation;
    float scaleX;
    float scaleY;
    float frameTimer;
    float framePeriod;
    std::int32_t frame;
    double x;
    double y;
    Effect* next;
    FrameSet* set;
    Effect* (*update)(Effect*);
    // The enemy a glow follows, the ship a shield follows.
    HorizontalEnemy* enemy;
    HorizontalPlayer* player;
};

// Each pushes a new effect at the head of the list and returns it.
Effect* fxExplosion(float _x, float _y, float _vx, float _vy, float _spin, float _rotation);
Effect* fxBeam(float _x, float _y, float _vx, float _vy, float _spin, float _angle);
Effect* fxEnemyGlow(HorizontalEnemy* _enemy, float _duration);
Effect* fxShipExplosion(float _x, float _y);
Effect* fxShieldRed(HorizontalPlayer* _player);
Effect* fxShieldBlue(HorizontalPlayer* _player);

void fxUpdateAll();
void fxDrawAll();
// Unlinks and frees one effect; returns the one that followed it.
Effect* fxRemove(Effect* _effect);
void fxClear();
// Effects that follow the enemy go (it is being freed).
void fxForgetEnemy(const HorizontalEnemy* _enemy);
Effect* fxFirst();

// Loads the eight sounds once; a second call keeps them.
void deathSoundsInit();
void deathSoundsFree();
// One of the eight sounds by index, null before the load.
sf::Sound* deathSound(int _index);
// How often the sound of that index was started (the sounds are short: a
// slow frame may see one already ended).
int deathSoundStarts(int _index);
void playDeathSound();
void deathSoundLightWasp();
void deathSoundRedWasp();
void deathSoundBombardier();
void deathSoundGround();
void deathSoundSniper();
void deathSoundMiniBoss();
void deathSoundAcid();

#endif
