#ifndef GAMEDATA_SOUNDS_H
#define GAMEDATA_SOUNDS_H

#include "audio.h"

#include <string>

// Synthesised effects and loopable musics.
namespace gamedata {

enum class Effect {
    Hit,        // ship hit
    Alert,      // warning beeps
    Laser,      // player shot
    Click,      // menu arrow
    Lock,       // ship locked
    EngineIdle, // loopable hum
    EngineAccel,
    EngineAccelIntro,
    EngineDecel,
    EngineRise,
    EngineLow,
    EngineLow2,
    ExplosionBig,
    ExplosionMid,
    ExplosionSmall1,
    ExplosionSmall2,
    ExplosionSmall3,
    FleshShot,
    FleshShot2,
    BossBite,
    Monster,
    Growl,
    MetalShot,
    BuzzShort,   // light insect, cut short
    BuzzDeep,    // heavier insect
    MetalCrash,  // heavy metal wreck
    Crackle,     // electric discharge
    Sizzle,      // acid burning
};

Pcm synthEffect(Effect _effect);

enum class Tune { Menu, Level, Ambience };
// Stereo, loops seamlessly (note tails wrap round to the start).
Pcm synthMusic(Tune _tune);

} // namespace gamedata

#endif
