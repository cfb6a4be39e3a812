/*
 * Keeps the level's short-lived pictures in one list and plays the death sounds. Each maker takes
 * a record through push, which ties it to an update function; fxUpdateAll calls that function, and
 * it returns the next effect, after removing its own when it is over. Finished records go to a
 * spare stack for reuse. Glows and shields read their enemy or player through a pointer at every
 * update, so an enemy has to be passed to fxForgetEnemy before it is freed. The sounds are silent
 * until deathSoundsInit has run.
 */
#include "horizontal/effects.h"

#include "common/recordlist.h"
#include "frontend/optionsfile.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/sparestack.h"

#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/sound.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <SFML/Audio/Sound.hpp>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr double kPi = 3.1415927;
constexpr int kExplosionSet = 4;
constexpr int kBeamSet = 54;
constexpr int kGlowSet = 70;
constexpr int kShipExplosionSet = 71;
constexpr int kBlueShieldSet = 73;
constexpr int kRedShieldSet = 74;
// Used by fxBeam both as the X scale and, halved, to place the beam, so the two stay matched.
constexpr float kBeamLength = 2500.0f;

Effect* g_effects = nullptr;
// Freed effects kept for the next ones: a bomb's explosions come and go
// together, in the order of the list.
SpareStack<Effect, 4096> g_spareEffects;
// Effects that follow an enemy (glows): none, and a freed enemy needs no walk.
int g_enemyEffects = 0;

constexpr int kDeathSoundCount = 8;
constexpr const char* kDeathSoundFiles[kDeathSoundCount] = {
    "../data/Sprites/Ennemi/sons mort/abeille_leger_mort.wav",
    "../data/Sprites/Ennemi/sons mort/abeille_rouge_mort.wav",
    "../data/Sprites/Ennemi/sons mort/Bombardier_mort.wav",
    "../data/Sprites/Ennemi/sons mort/monstre_terrestre_mort.wav",
    "../data/Sprites/Ennemi/sons mort/ExplosionEnnemis.wav",
    "../data/Sprites/Ennemi/sons mort/Mini_boss_Horizontale_Mort.wav",
    "../data/Sprites/Ennemi/sons mort/Sniper_mort.wav",
    "../data/Sprites/Ennemi/sons mort/acid_burn_sizzle.ogg",
};
// Each index must appear exactly once, or its sound would stay null.
constexpr int kDeathSoundLoadOrder[kDeathSoundCount] = {4, 0, 1, 2, 3, 5, 6, 7};

// Indexed like kDeathSoundFiles. Null means not loaded, which playAt and the loading functions
// test.
sf::Sound** g_deathSounds = nullptr;
std::string* g_deathSoundNames = nullptr;
int g_deathSoundStarts[kDeathSoundCount] = {};

// Sets what all kinds share; the timing, speed and owner fields are up to the caller.
Effect* push(int _slot, double _x, double _y, Effect* (*_update)(Effect*))
{
    Effect* effect = g_spareEffects.take();
    effect->set = frameSets[_slot];
    effect->x = _x;
    effect->y = _y;
    effect->scaleX = 1.0f;
    effect->scaleY = 1.0f;
    effect->update = _update;
    listPush(g_effects, effect);
    return effect;
}

int frameCount(const Effect* _effect)
{
    // A missing set counts as 0 frames, so an explosion without pictures is removed at its first
    // update.
    return _effect->set != nullptr ? _effect->set->count : 0;
}

// The window's own frame time, read once per update pass.
float g_frameTime = 0.0f;

// Moves, and spins by the window's frame time.
void moveAndSpin(Effect* _effect)
{
    // The position moves by a full vx and vy per update whatever the frame time, while the spin is
    // scaled by it.
    _effect->x += _effect->vx;
    _effect->y += _effect->vy;
    _effect->rotation += g_frameTime * _effect->spin;
}

Effect* explosionUpdate(Effect* _effect)
{
    moveAndSpin(_effect);
    _effect->frameTimer -= g_frameTime;
    if (_effect->frameTimer <= 0.0f) {
        // Adding the period keeps the overshoot: a timer at -0.01 with a period of 0.05 restarts
        // at 0.04. An update advances one frame at most.
        _effect->frameTimer += _effect->framePeriod;
        ++_effect->frame;
    }
    return _effect->frame >= frameCount(_effect) ? fxRemove(_effect) : _effect->next;
}

Effect* beamUpdate(Effect* _effect)
{
    moveAndSpin(_effect);
    _effect->life -= getHorizontalDt();
    return _effect->life <= 0.0f ? fxRemove(_effect) : _effect->next;
}

void glowAtEmitter(Effect* _effect)
{
    const HorizontalEnemy* enemy = _effect->enemy;
    // Without aux the glow stays where it was.
    if (enemy->aux != nullptr) {
        _effect->x = enemy->aux[2];
        _effect->y = enemy->aux[3];
    }
}

Effect* glowUpdate(Effect* _effect)
{
    glowAtEmitter(_effect);
    // Grows as the life runs out: a life of 1 gives 0.5, a life of 0 would give full size.
    _effect->scaleX = 1.0f / (_effect->life + 1.0f);
    _effect->scaleY = _effect->scaleX;
    _effect->life -= getHorizontalDt();
    // The enemy is read here, so it must still exist; its state 4 ends the glow early.
    return _effect->life <= 0.0f || _effect->enemy->state == 4 ? fxRemove(_effect) : _effect->next;
}

Effect* shipExplosionUpdate(Effect* _effect)
{
    // Runs on the level's time step instead of the window's frame time, and does not move.
    _effect->frameTimer -= getHorizontalDt();
    if (_effect->frameTimer <= 0.0f) {
        _effect->frameTimer += _effect->framePeriod;
        ++_effect->frame;
    }
    return _effect->frame >= frameCount(_effect) ? fxRemove(_effect) : _effect->next;
}

Effect* shieldUpdate(Effect* _effect)
{
    const HorizontalPlayer* player = _effect->player;
    _effect->x = player->x;
    _effect->y = player->y;
    _effect->frameTimer -= getHorizontalDt();
    // Between two frames nothing more happens, but a player without energy falls through and loses
    // the shield at once.
    if (_effect->frameTimer > 0.0f && player->energy > 0)
        return _effect->next;
    _effect->frameTimer += _effect->framePeriod;
    ++_effect->frame;
    return _effect->frame >= frameCount(_effect) || player->energy <= 0 ? fxRemove(_effect) : _effect->next;
}

Effect* shield(HorizontalPlayer* _player, int _slot)
{
    Effect* effect = push(_slot, _player->x, _player->y, shieldUpdate);
    effect->player = _player;
    effect->framePeriod = 0.041f;
    effect->frameTimer = 0.041f;
    return effect;
}

void deathSoundLoad(int _index, const char* _path)
{
    // The path is also the buffer's key, and it is kept in g_deathSoundNames for the unloading.
    soundBufferLoad(_path, _path, "");
    g_deathSounds[_index] = soundCreateFromBuffer(_path);
    g_deathSoundNames[_index] = _path;
}

void playAt(int _index, int _pitchBase, int _pitchRange)
{
    if (g_deathSounds == nullptr)
        return;
    sf::Sound* sound = g_deathSounds[_index];
    // Read at every start, so a changed volume applies from the next sound on.
    soundSetVolume(sound, getEffectsVolume() * 100.0f);
    // A base of 100 and a range of 50 give 100 to 149, a pitch of 1.00 to 1.49. The range is a
    // divisor and must not be 0.
    soundSetPitch(sound, static_cast<float>(_pitchBase + std::rand() % _pitchRange) / 100.0f);
    soundPlay(sound);
    ++g_deathSoundStarts[_index];
}

} // namespace

Effect* fxExplosion(float _x, float _y, float _vx, float _vy, float _spin, float _rotation)
{
    Effect* effect = push(kExplosionSet, _x, _y, explosionUpdate);
    effect->vx = _vx;
    effect->vy = _vy;
    effect->spin = _spin;
    effect->rotation = _rotation;
    effect->framePeriod = 0.05f;
    playDeathSound();
    return effect;
}

Effect* fxBeam(float _x, float _y, float _vx, float _vy, float _spin, float _angle)
{
    // cos and sin take radians, while the stored rotation stays in degrees.
    const double theta = static_cast<double>(_angle) * kPi / 180.0;
    const double half = kBeamLength / 2.0;
    // Moves half the length along the angle and 4 across it: from x, y an angle of 0 gives x +
    // 1250, y + 4, and 90 gives x - 4, y + 1250.
    Effect* effect = push(kBeamSet, _x + half * std::cos(theta) - 4.0 * std::sin(theta),
                          _y + 4.0 * std::cos(theta) + half * std::sin(theta), beamUpdate);
    effect->vx = _vx;
    effect->vy = _vy;
    effect->spin = _spin;
    effect->rotation = _angle;
    effect->scaleX = kBeamLength;
    effect->life = 0.1f;
    return effect;
}

Effect* fxEnemyGlow(HorizontalEnemy* _enemy, float _duration)
{
    Effect* effect = push(kGlowSet, _enemy->x, _enemy->y, glowUpdate);
    effect->enemy = _enemy;
    // Paired with the decrement in fxRemove; if they drifted apart, fxForgetEnemy could skip its
    // walk and leave a pointer to a freed enemy.
    ++g_enemyEffects;
    // Placed at once, so the glow is not drawn at the enemy's own position before its first
    // update.
    glowAtEmitter(effect);
    effect->scaleX = 0.01f;
    effect->scaleY = 0.01f;
    effect->life = _duration;
    return effect;
}

Effect* fxShipExplosion(float _x, float _y)
{
    Effect* effect = push(kShipExplosionSet, _x, _y, shipExplosionUpdate);
    effect->framePeriod = 0.058f;
    // Starts with a whole period, so the first frame is shown for its full time.
    effect->frameTimer = 0.058f;
    playDeathSound();
    return effect;
}

Effect* fxShieldRed(HorizontalPlayer* _player)
{
    return shield(_player, kRedShieldSet);
}

Effect* fxShieldBlue(HorizontalPlayer* _player)
{
    return shield(_player, kBlueShieldSet);
}

void fxUpdateAll()
{
    g_frameTime = windowGetFrameTime();
    // The step comes from the update's return value, because the effect may already be back on the
    // spare stack.
    for (Effect* effect = g_effects; effect != nullptr;)
        effect = effect->update(effect);
}

void fxDrawAll()
{
    for (Effect* effect = g_effects; effect != nullptr; effect = effect->next) {
        const FrameSet* set = effect->set;
        if (set == nullptr || effect->frame < 0 || effect->frame >= static_cast<int>(set->sprites.size()))
            continue;
        velko::Sprite* sprite = set->sprites[static_cast<std::size_t>(effect->frame)];
        if (sprite == nullptr)
            continue;
        // Effects with the same set share its sprites, so position, rotation and scale are all set
        // again before each draw.
        spriteSetPosition(sprite, static_cast<float>(effect->x), static_cast<float>(effect->y));
        spriteSetRotation(sprite, effect->rotation);
        spriteSetScale(sprite, effect->scaleX, effect->scaleY);
        windowDraw(sprite);
    }
}

Effect* fxRemove(Effect* _effect)
{
    Effect* following = listUnlink(g_effects, _effect);
    // Looked at before the record is given back, after which it may be reused.
    if (_effect->enemy != nullptr)
        --g_enemyEffects;
    g_spareEffects.give(_effect);
    return following;
}

void fxClear()
{
    // Goes through fxRemove so that the count of enemy effects returns to 0 as well; the spare
    // records are dropped afterwards.
    while (g_effects != nullptr)
        fxRemove(g_effects);
    g_spareEffects.clear();
}

void fxForgetEnemy(const HorizontalEnemy* _enemy)
{
    if (g_enemyEffects == 0)
        return;
    for (Effect* effect = g_effects; effect != nullptr;)
        effect = effect->enemy == _enemy ? fxRemove(effect) : effect->next;
}

Effect* fxFirst()
{
    return g_effects;
}

void deathSoundsInit()
{
    // A second call keeps the sounds already loaded.
    if (g_deathSounds != nullptr)
        return;
    g_deathSounds = new sf::Sound*[kDeathSoundCount]{};
    g_deathSoundNames = new std::string[kDeathSoundCount];
    for (int index : kDeathSoundLoadOrder)
        deathSoundLoad(index, kDeathSoundFiles[index]);
}

void deathSoundsFree()
{
    if (g_deathSounds == nullptr)
        return;
    for (int i = 0; i < kDeathSoundCount; ++i) {
        // The sound goes before its buffer, since an SFML sound plays from a buffer it does not
        // own.
        soundDestroy(g_deathSounds[i]);
        soundBufferUnload(g_deathSoundNames[i].c_str());
    }
    delete[] g_deathSounds;
    delete[] g_deathSoundNames;
    // Null again, so playAt stays silent and deathSoundsInit can load anew; the start counts are
    // kept.
    g_deathSounds = nullptr;
    g_deathSoundNames = nullptr;
}

int deathSoundStarts(int _index)
{
    return _index >= 0 && _index < kDeathSoundCount ? g_deathSoundStarts[_index] : 0;
}

sf::Sound* deathSound(int _index)
{
    // Null both for an index out of range and while nothing is loaded.
    return g_deathSounds != nullptr && _index >= 0 && _index < kDeathSoundCount ? g_deathSounds[_index] : nullptr;
}

void playDeathSound()
{
    // The general sound, which fxExplosion and fxShipExplosion start too.
    playAt(4, 100, 50);
}

void deathSoundLightWasp()
{
    // The base of 200 gives a pitch of 2.00 to 2.49, well above the other sounds.
    playAt(0, 200, 50);
}

void deathSoundRedWasp()
{
    playAt(1, 100, 50);
}

void deathSoundBombardier()
{
    playAt(2, 100, 50);
}

void deathSoundGround()
{
    playAt(3, 100, 50);
}

void deathSoundSniper()
{
    playAt(6, 100, 50);
}

void deathSoundMiniBoss()
{
    // The narrower range of 20 keeps the pitch between 1.00 and 1.19.
    playAt(5, 100, 20);
}

void deathSoundAcid()
{
    playAt(7, 100, 20);
}
