/*
 * Fills a fixed set of effect and music slots, so the rest of the game can play sounds by small
 * numbers instead of by file. Loading registers files under string keys, then looks up one key per
 * slot and copies the volumes from the options. The slot calls pass their number through effect()
 * or music(), which give null for a bad number or an empty slot, and the call then does nothing.
 * All of them share g_slots, so before gameSoundsLoad has run they have no effect.
 */
#include "frontend/soundslots.h"

#include "frontend/optionsfile.h"

#include "utils/loghook.h"
#include "velko_c/resources.h"
#include "velko_c/sound.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>

namespace {

const int kEffectSlots = 8;
const int kMusicSlots = 3;

// The effects are created and destroyed by this code; the musics are pointers looked up by key,
// which it does not destroy.
struct SoundSlots {
    sf::Sound* effects[kEffectSlots];
    sf::Music* musics[kMusicSlots];
    float musicVolume;
    float effectsVolume;
};

// Starts with null slots, which gameSoundsLoad relies on when it decides whether an old sound must
// be destroyed.
SoundSlots g_slots{};

struct KeyAndFile {
    const char* key;
    const char* file;
};

const KeyAndFile kBuffers[] = {
    {"sons_degats_joueur", "../data/Sons/degatJoueur.wav"},
    {"sons_alerte_joueur", "../data/Sons/degatJoueur2.wav"},
    {"sons_tir_joueur", "../data/Sons/G1b/Tir1.ogg"},
    {"sons_change_selectionperso", "../data/Sprites/Menu/SelectPerso/son fleches.wav"},
    {"sons_lock_selectionperso", "../data/Sprites/Menu/SelectPerso/son lock vaisseau.ogg"},
    {"sons_Reacteur", "../data/Sons/G1b/Moteur_neutre_01.wav"},
    {"sons_Reacteur_acc", "../data/Sons/G1b/Moteur_acc_neutre.wav"},
    {"sons_Reacteur_acc_intro", "../data/Sons/G1b/Moteur_acc_intro.wav"},
    {"sons_Reacteur_dec", "../data/Sons/G1b/Moteur_dec.wav"},
    {"sons_Reacteur_monte", "../data/Sons/G1b/Moteur_monte.wav"},
    {"sons_Reacteur_rasemotte_01", "../data/Sons/G1b/Moteur_rasemotte.wav"},
    {"sons_Reacteur_rasemotte_02", "../data/Sons/G1b/Moteur_rasemotte02.wav"},
    {"sons_mortbot1", "../data/Sons/G1b/mortbot1.wav"},
    {"sons_mortbot2", "../data/Sons/G1b/mortbot2.wav"},
    {"sons_mortbot3", "../data/Sons/G1b/mortbotleger3.wav"},
    {"sons_mortbot4", "../data/Sons/G1b/mortbotleger4.wav"},
    {"sons_mortbot5", "../data/Sons/G1b/mortbotleger5.wav"},
    {"sons_chair2", "../data/Sons/G1b/Chair_tir.ogg"},
    {"sons_chair", "../data/Sons/G1b/Chaire_tir2.ogg"},
    {"sons_bossmange", "../data/Sons/G1b/bossmangerjoueur.wav"},
    {"sons_monstre_01", "../data/Sons/G1b/Monster01.wav"},
    {"sons_monstre_02", "../data/Sons/G1b/Monstergrowl01.wav"},
    {"sons_tirmetal", "../data/Sons/G1b/Plaquemetaltir1.ogg"},
};

// The keys crossed with the file names are the game's own.
const KeyAndFile kMusics[] = {
    {"ambiance_g1a", "../data/Sons/boss_vertical.ogg"},
    {"boss_g1a", "../data/Sons/ambiance_vertical.ogg"},
    {"ambiancemenu", "../data/Sons/MUSIQUE_MENU_TUPEUPASTEST.ogg"},
};

// The position in this list is the slot number callers pass: 3 is "sons_Reacteur", 7 is
// "sons_chair2". Each key must also stand in kBuffers, and moving an entry changes what existing
// callers play.
const char* const kEffectSlotKeys[kEffectSlots] = {
    "sons_degats_joueur",         "sons_alerte_joueur",       "sons_tir_joueur", "sons_Reacteur",
    "sons_change_selectionperso", "sons_lock_selectionperso", "sons_chair",      "sons_chair2",
};

// Slot 1 looks up "ambiance_g1a", which kMusics ties to boss_vertical.ogg, so follow the key and
// not the file name when tracing a slot.
const char* const kMusicSlotKeys[kMusicSlots] = {"ambiancemenu", "ambiance_g1a", "boss_g1a"};

// Checks the range before indexing: 7 is the last valid number, while -1 and 8 give null.
sf::Sound* effect(int _n)
{
    return (_n >= 0 && _n < kEffectSlots) ? g_slots.effects[_n] : nullptr;
}

sf::Music* music(int _n)
{
    return (_n >= 0 && _n < kMusicSlots) ? g_slots.musics[_n] : nullptr;
}

} // namespace

void gameSoundsLoad()
{
    // The files must be registered before the slot loops below, which find them by key.
    for (const KeyAndFile& buffer : kBuffers)
        soundBufferLoad(buffer.key, buffer.file, "");
    for (const KeyAndFile& entry : kMusics)
        musicLoad(entry.key, entry.file, "");
    for (int i = 0; i < kEffectSlots; ++i) {
        // On a repeated load the previous sound is destroyed before its pointer is overwritten, as
        // nothing else here would still hold it.
        if (g_slots.effects[i])
            soundDestroy(g_slots.effects[i]);
        g_slots.effects[i] = soundCreateFromBuffer(kEffectSlotKeys[i]);
        // Without a sound device no slot has a sound, and the engine said so.
        if (!g_slots.effects[i] && soundDeviceAvailable())
            tools::logWarning("Sound slot %d: no sound for %s\n", i, kEffectSlotKeys[i]);
    }
    for (int i = 0; i < kMusicSlots; ++i) {
        g_slots.musics[i] = musicGet(kMusicSlotKeys[i]);
        if (!g_slots.musics[i] && soundDeviceAvailable())
            tools::logWarning("Music slot %d: no music for %s\n", i, kMusicSlotKeys[i]);
    }
    // These are copies: a later change in the options reaches the slots through the store
    // functions or another load.
    g_slots.musicVolume = getMusicVolume();
    g_slots.effectsVolume = getEffectsVolume();
}

// Nulls each effect slot after destroying it, so later slot calls do nothing and a second call
// finds nothing left to destroy. The music slots keep their pointers.
void soundsFree()
{
    for (sf::Sound*& sound : g_slots.effects) {
        if (sound) {
            soundDestroy(sound);
            sound = nullptr;
        }
    }
}

sf::Sound* soundSlotGet(int _n)
{
    return effect(_n);
}

sf::Music* musicSlotGet(int _n)
{
    return music(_n);
}

float getStoredMusicVolume()
{
    return g_slots.musicVolume;
}

float getStoredEffectsVolume()
{
    return g_slots.effectsVolume;
}

void playSoundSlot(int _n)
{
    if (sf::Sound* sound = effect(_n)) {
        soundPlay(sound);
        // The stored volume is applied on each play, replacing a volume set directly on the sound
        // before.
        soundSetVolume(sound, g_slots.effectsVolume);
    }
}

void pauseSoundSlot(int _n)
{
    if (sf::Sound* sound = effect(_n))
        soundPause(sound);
}

void stopSoundSlot(int _n)
{
    if (sf::Sound* sound = effect(_n))
        soundStop(sound);
}

// Flips the current setting, so two calls cancel out; a caller that needs a definite state must
// know the present one.
void toggleSoundSlotLoop(int _n)
{
    if (sf::Sound* sound = effect(_n))
        soundSetLoop(sound, !soundGetLoop(sound));
}

void setSoundSlotPitch(int _n, float _pitch)
{
    if (sf::Sound* sound = effect(_n))
        soundSetPitch(sound, _pitch);
}

void setSoundSlotsVolume(float _volume)
{
    if (sf::Sound* sound = effect(0))
        soundSetVolume(sound, _volume);
}

// Sets loop, pitch and volume anew on each play. A pitch given by setMusicSlotPitch therefore
// lasts until the next playMusicSlot, which puts it back to 1.0.
void playMusicSlot(int _n)
{
    if (sf::Music* slot = music(_n)) {
        musicPlay(slot);
        musicSetLoop(slot, true);
        soundSetPitch(slot, 1.0f);
        soundSetVolume(slot, g_slots.musicVolume);
    }
}

void pauseMusicSlot(int _n)
{
    if (sf::Music* slot = music(_n))
        musicPause(slot);
}

void stopMusicSlot(int _n)
{
    if (sf::Music* slot = music(_n))
        musicStop(slot);
}

void setMusicSlotPitch(int _n, float _pitch)
{
    if (sf::Music* slot = music(_n))
        soundSetPitch(slot, _pitch);
}

void setMusicSlotsVolume(float _volume)
{
    if (sf::Music* slot = music(0))
        soundSetVolume(slot, _volume);
}

// Does not touch a music that is already playing; playMusicSlot reads the new value at its next
// call.
void storeMusicVolume(float _volume)
{
    g_slots.musicVolume = _volume;
}

// Likewise heard from the next playSoundSlot on.
void storeEffectsVolume(float _volume)
{
    g_slots.effectsVolume = _volume;
}
