#ifndef GAME_FRONTEND_SOUNDSLOTS_H
#define GAME_FRONTEND_SOUNDSLOTS_H

namespace sf {
class Music;
class Sound;
}

// The game's shared effect slots (0..7) and music slots (0..2).
void gameSoundsLoad();
void soundsFree();
void playSoundSlot(int _n);
void pauseSoundSlot(int _n);
void stopSoundSlot(int _n);
void toggleSoundSlotLoop(int _n);
void setSoundSlotPitch(int _n, float _pitch);
void setSoundSlotsVolume(float _volume);
void playMusicSlot(int _n);
void pauseMusicSlot(int _n);
void stopMusicSlot(int _n);
void setMusicSlotPitch(int _n, float _pitch);
void setMusicSlotsVolume(float _volume);
void storeMusicVolume(float _volume);
void storeEffectsVolume(float _volume);

// What the slots hold, and the stored volumes (0..100).
sf::Sound* soundSlotGet(int _n);
sf::Music* musicSlotGet(int _n);
float getStoredMusicVolume();
float getStoredEffectsVolume();

#endif
