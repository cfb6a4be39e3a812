#ifndef GAME_THIRD_ZCSOUNDS_H
#define GAME_THIRD_ZCSOUNDS_H

#include <cstdint>

namespace sf {
class Music;
class Sound;
}

// The level's two musics (the data manager owns them), its eleven effect
// sounds (made once, kept by the level) and the voice line.
void zcSoundsLoad();
// Plays effect 0..10 at the effects volume times its factor; other codes do
// nothing.
void zcPlayEffect(int _code);
// Fades the running music out when the boss fight starts, then the boss
// music in; once a frame.
void zcMusicCrossfade();
void zcVoiceLinePlay();
// Stops the running music and the boss music.
void zcMusicsStop();
// At quit, before the audio device goes: destroys the effect sounds and the
// voice line and forgets the musics (the data manager releases them).
void zcSoundsFree();

enum ZcEffect {
    ZcEffectShieldOn = 0,
    ZcEffectShieldHit = 1,
    ZcEffectPowerUp = 2,
    ZcEffectBossEntry = 3,
    ZcEffectBossShot = 4,
    ZcEffectBossWarning = 5,
    ZcEffectEnemyShot = 6,
    ZcEffectPlayerShot = 7,
    ZcEffectExplosion = 8,
    ZcEffectShipHit = 9,
    ZcEffectJoin = 10,
    ZcEffectCount = 11
};

inline sf::Music* zcMusicMain = nullptr;
inline sf::Music* zcMusicBoss = nullptr;
// 0..80; a music's volume is this times the options' music volume.
inline float zcMusicLevel = 80.0f;
inline std::int32_t zcBossMusicOn = 0;
inline std::int32_t zcVoiceLineIndex = 0;

// The effect's sound, null before the first load.
sf::Sound* zcEffectSound(int _code);

#endif
