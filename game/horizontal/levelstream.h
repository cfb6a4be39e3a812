#ifndef GAME_HORIZONTAL_LEVELSTREAM_H
#define GAME_HORIZONTAL_LEVELSTREAM_H

#include <cstdint>

struct EditorObject;

// The level stream: while the level scrolls, the next level screen is read
// every 1920 scroll units into the stream list (which owns its copies) and
// its objects are handed to the enemy spawners; a live boss or mini-boss
// holds the scrolling. The developer set streams in the story, the user set
// in arcade mode, which starts over after its last screen.

// Bosses and mini-bosses spawned and not yet dead.
std::int32_t getStreamBossCount();
void setStreamBossCount(std::int32_t _count);
std::int32_t getStreamMiniBossCount();
void setStreamMiniBossCount(std::int32_t _count);
// Scroll units since the last screen was read.
std::int32_t getStreamDistance();
void setStreamDistance(std::int32_t _distance);
// The next screen to read (screen n is file n - 1).
std::int32_t getStreamScreen();
void setStreamScreen(std::int32_t _screen);
// Story: 1 once the first screen's life power-up was dropped; only lives at
// 0 clear it, not the level's reset.
std::int32_t getStreamLifeGiven();
void setStreamLifeGiven(std::int32_t _given);

// Back to the start of the level (the life power-up's flag stays).
void levelStreamReset();

// One frame of the stream: developer screens (story) or user screens (arcade).
void levelStreamDev();
void levelStreamUser();

// The stream list: copies of the objects read, each spawned once.
EditorObject* streamObjectsFirst();
void streamObjectPush(EditorObject* _object);
// Unlinks and frees one object; returns the one that followed it.
EditorObject* streamObjectRemove(EditorObject* _object);
void streamObjectsClear();
// Copies every object of the canvas list (as read) into the stream list.
void streamObjectsFromDev();
void streamObjectsFromUser();

// Where the stream sends each object it spawns (type, level point, level
// L): the enemy kinds, unless a test records them (null restores that). The
// boss arrives with x already less 3840, the mini-boss at y 812.5.
void levelStreamSetSpawner(void (*_spawner)(int _type, float _x, float _y, std::int32_t _level));

#endif
