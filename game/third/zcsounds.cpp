// The third level's musics, effects and voice line.
#include "third/zcsounds.h"

#include "frontend/optionsfile.h"
#include "third/zclevel.h"
#include "velko_c/resources.h"
#include "velko_c/sound.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>

#include <string>

namespace {

constexpr const char* kSoundFolder = "../data/Sons/Sons/";

struct EffectEntry {
    const char* key;
    const char* file;
    // Factors on the options' effects volume: the first is set at loading, the second replaces it
    // at each play. They differ only for ExplosionEnnemis, 40 and 60.
    float loadFactor;
    float playFactor;
};

// Indexed by ZcEffect, so the rows must keep the enum's order.
constexpr EffectEntry kEffects[ZcEffectCount] = {
    {"ActifShield", "ActifShield.wav", 10.0f, 10.0f},
    {"AbsorbShield", "AbsorbShield.wav", 10.0f, 10.0f},
    {"PowerUp", "PowerUp.wav", 10.0f, 10.0f},
    {"BossApparition", "BossApparition.wav", 10.0f, 10.0f},
    {"BossTir", "BossTir.wav", 10.0f, 10.0f},
    {"BossWarning", "BossWarning.wav", 10.0f, 10.0f},
    {"TirEnnemis", "TirEnnemis.wav", 30.0f, 30.0f},
    {"TirJoueur", "TirJoueur.wav", 30.0f, 30.0f},
    {"ExplosionEnnemis", "ExplosionEnnemis.wav", 40.0f, 60.0f},
    {"ExplosionJoueur", "ExplosionJoueur.wav", 40.0f, 40.0f},
    {"J2Join", "J2Join.wav", 25.0f, 25.0f},
};

constexpr float kMusicLevelFull = 80.0f;
// A half is exact in a float, so the level lands on 0 exactly, as the test in zcMusicCrossfade
// needs. From 80 that takes 160 calls.
constexpr float kFadeStep = 0.5f;
constexpr int kBossFight = -1;
constexpr float kVoiceVolume = 25.0f;

sf::Sound* g_effects[ZcEffectCount] = {};
sf::Sound* g_voiceLine = nullptr;

// Null when the music can't be had; callers test for it. The music comes back looping but not yet
// playing.
sf::Music* openMusic(const char* _key, const char* _file, float _volume)
{
    musicLoad(_key, (std::string(kSoundFolder) + _file).c_str(), "");
    sf::Music* music = musicGet(_key);
    if (music != nullptr) {
        soundSetVolume(music, _volume);
        musicSetLoop(music, true);
    }
    return music;
}

} // namespace

void zcSoundsLoad()
{
    const float music = getMusicVolume();
    const float effects = getEffectsVolume();
    zcMusicMain = openMusic("ZC_MusiqueEnCours", "Musique_Iso.ogg", zcMusicLevel * music);
    if (zcMusicMain != nullptr)
        musicPlay(zcMusicMain);
    // Opened now but left silent until zcMusicCrossfade starts it.
    zcMusicBoss = openMusic("ZC_MusiqueBoss", "Musique_Iso_Boss.ogg", music * zcMusicLevel);
    for (int code = 0; code < ZcEffectCount; ++code) {
        const EffectEntry& effect = kEffects[code];
        soundBufferLoad(effect.key, (std::string(kSoundFolder) + effect.file).c_str(), "");
        // One sound per effect for the whole run.
        if (g_effects[code] == nullptr)
            g_effects[code] = soundCreateFromBuffer(effect.key);
        soundSetVolume(g_effects[code], effects * effect.loadFactor);
    }
}

// The effects volume is read at every play, so a change in the options is heard from the next
// effect on.
void zcPlayEffect(int _code)
{
    if (_code < 0 || _code >= ZcEffectCount || g_effects[_code] == nullptr)
        return;
    (void)getMusicVolume();
    const float effects = getEffectsVolume();
    soundPlay(g_effects[_code]);
    soundSetVolume(g_effects[_code], effects * kEffects[_code].playFactor);
}

// The three tests run in turn within one call. The call that brings the level from 0.5 to 0 also
// swaps the musics and raises the level to 0.5 again; 159 more calls bring the boss music to 80.
void zcMusicCrossfade()
{
    const float music = getMusicVolume();
    if (zcMusicLevel > 0.0f && zcBossMusicOn == 0 && zcWaveStep == kBossFight) {
        zcMusicLevel -= kFadeStep;
        if (zcMusicMain != nullptr)
            soundSetVolume(zcMusicMain, zcMusicLevel * music);
    }
    if (zcMusicLevel == 0.0f && zcBossMusicOn == 0 && zcWaveStep == kBossFight) {
        zcBossMusicOn = 1;
        if (zcMusicMain != nullptr)
            musicStop(zcMusicMain);
        if (zcMusicBoss != nullptr)
            musicPlay(zcMusicBoss);
    }
    // Doesn't look at zcWaveStep: once begun, the rise goes on even if the wave changes.
    if (zcMusicLevel < kMusicLevelFull && zcBossMusicOn == 1) {
        zcMusicLevel += kFadeStep;
        if (zcMusicBoss != nullptr)
            soundSetVolume(zcMusicBoss, music * zcMusicLevel);
    }
}

void zcVoiceLinePlay()
{
    const int n = zcVoiceLineIndex;
    if (n < 1 || n > 7)
        return;
    // The previous line goes first.
    if (g_voiceLine != nullptr)
        soundDestroy(g_voiceLine);
    g_voiceLine = soundCreateFromBuffer(("ZC_DialVocal" + std::to_string(n)).c_str());
    soundSetVolume(g_voiceLine, kVoiceVolume);
    soundPlay(g_voiceLine);
}

// Leaves zcMusicLevel and zcBossMusicOn as they are, so the crossfade's stage is kept.
void zcMusicsStop()
{
    if (zcMusicMain != nullptr)
        musicStop(zcMusicMain);
    if (zcMusicBoss != nullptr)
        musicStop(zcMusicBoss);
}

void zcSoundsFree()
{
    for (sf::Sound*& effect : g_effects) {
        soundDestroy(effect);
        // A null entry makes zcPlayEffect do nothing and lets a later zcSoundsLoad make the sound
        // again.
        effect = nullptr;
    }
    soundDestroy(g_voiceLine);
    g_voiceLine = nullptr;
    zcMusicMain = nullptr;
    zcMusicBoss = nullptr;
}

sf::Sound* zcEffectSound(int _code)
{
    return _code >= 0 && _code < ZcEffectCount ? g_effects[_code] : nullptr;
}
