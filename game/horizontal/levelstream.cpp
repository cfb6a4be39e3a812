/*
 * Feeds saved screens to the enemy spawners, one frame per call of levelStreamDev or
 * levelStreamUser. A frame may read a screen through the editor's canvas list into the stream
 * list, then spawns what is new there, advances the scroll distance and frees finished entries.
 * Spawning comes before scrolling, so a boss that appears this frame already stops the distance.
 */
#include "horizontal/levelstream.h"

#include "common/recordlist.h"
#include "frontend/optionsfile.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/enemyspawns.h"
#include "horizontal/levelscreens.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shipcontrols.h"
#include "vertical/powerups.h"


#include <cstdlib>

namespace {

constexpr std::int32_t kScreenWidth = 1920;
// At 8 units a frame a screen lasts 240 frames; 1920 is a multiple of 8, so a distance counted
// from 0 loses no remainder when it is set back to 0.
constexpr std::int32_t kScrollStep = 8;
constexpr std::int32_t kLastScreen = 60;
constexpr float kBossShift = 3840.0f;
constexpr float kMiniBossY = 812.5f;

enum : int { TypeBoss = 12, TypeMiniBoss = 15, TypeKept = 17 };

std::int32_t g_bossCount = 0;
std::int32_t g_miniBossCount = 0;
std::int32_t g_distance = 0;
std::int32_t g_screen = 1;
std::int32_t g_lifeGiven = 0;
EditorObject* g_stream = nullptr;

void spawnKind(int _type, float _x, float _y, std::int32_t _level)
{
    horizontalSpawnByType(_type, _x, _y, _level);
}

void (*g_spawner)(int, float, float, std::int32_t) = spawnKind;

void copyCanvasToStream()
{
    for (const EditorObject* read = editorObjectsFirst(); read != nullptr; read = read->next) {
        EditorObject* copy = new EditorObject(*read);
        // spawnWaiting skips marked entries, so the copy must start unmarked whatever the canvas
        // object held.
        copy->spawned = 0;
        streamObjectPush(copy);
    }
}

// Spawns what waits in the list; true when a mini-boss came this frame.
bool spawnWaiting(bool _story, std::int32_t _level)
{
    bool miniBoss = false;
    for (EditorObject* object = g_stream; object != nullptr; object = object->next) {
        if (object->spawned != 0)
            continue;
        // Marked before the type is looked at, so a kept object is passed over once and not
        // examined again.
        object->spawned = 1;
        const int type = object->type;
        if (type == TypeKept)
            continue;
        // An alive of 0 hands the entry to sweep at the end of the frame, whether or not a branch
        // below spawns it; a type below 9 is dropped this way.
        object->alive = 0;
        const auto x = static_cast<float>(object->x);
        const auto y = static_cast<float>(object->y);
        if (type == TypeBoss) {
            // Arcade has no boss: the object is dropped.
            if (_story) {
                // The boss comes in two screen widths left of its mark.
                g_spawner(type, x - kBossShift, y, _level);
                ++g_bossCount;
            }
        } else if (type == TypeMiniBoss) {
            g_spawner(type, x, kMiniBossY, _level);
            ++g_miniBossCount;
            miniBoss = true;
        } else if (type >= 9 && type <= 16) {
            g_spawner(type, x, y, _level);
        }
    }
    return miniBoss;
}

// The steps after the read, common to both sets.
void spawnAndGroup(bool _story, std::int32_t _level)
{
    enemyWaveBegin();
    // Also true for a list that holds only kept objects, so enemyWaveEnd can run on a frame that
    // spawns nothing.
    const bool waiting = g_stream != nullptr;
    const bool miniBoss = spawnWaiting(_story, _level);
    const int roll = std::rand() % 5;
    if (waiting && miniBoss)
        enemyWaveEnd(getWeaponP1() == 1 || getWeaponP2() == 1 ? 0 : 3);
    else if (waiting && roll == 1)
        enemyWaveEnd(static_cast<std::uint8_t>(std::rand() % 4));
}

// A screen width scrolled: the next screen, while the set has it, into the stream list.
void readAtScreenWidth(std::int32_t _count, void (*_read)(int), void (*_copy)())
{
    if (g_distance < kScreenWidth || g_screen > kLastScreen)
        return;
    g_distance = 0;
    if (_count >= g_screen) {
        _read(g_screen);
        _copy();
    }
    // The canvas list is only a passage and is emptied after the copy. The screen number moves on
    // even when the set has no such screen.
    editorObjectsFree();
    ++g_screen;
}

// A live boss or mini-boss holds the scrolling.
void scroll()
{
    if (g_miniBossCount == 0 && g_bossCount == 0)
        g_distance += kScrollStep;
}

void sweep()
{
    // Removal frees the entry, so the walk goes on from the pointer it returns. Kept objects stay
    // as long as their alive is above 0.
    for (EditorObject* object = g_stream; object != nullptr;)
        object = object->alive <= 0 ? streamObjectRemove(object) : object->next;
}

} // namespace

std::int32_t getStreamBossCount()
{
    return g_bossCount;
}

void setStreamBossCount(std::int32_t _count)
{
    g_bossCount = _count;
}

std::int32_t getStreamMiniBossCount()
{
    return g_miniBossCount;
}

void setStreamMiniBossCount(std::int32_t _count)
{
    g_miniBossCount = _count;
}

std::int32_t getStreamDistance()
{
    return g_distance;
}

void setStreamDistance(std::int32_t _distance)
{
    g_distance = _distance;
}

std::int32_t getStreamScreen()
{
    return g_screen;
}

void setStreamScreen(std::int32_t _screen)
{
    g_screen = _screen;
}

std::int32_t getStreamLifeGiven()
{
    return g_lifeGiven;
}

void setStreamLifeGiven(std::int32_t _given)
{
    g_lifeGiven = _given;
}

void levelStreamReset()
{
    g_bossCount = 0;
    g_miniBossCount = 0;
    g_distance = 0;
    g_screen = 1;
    streamObjectsClear();
}

void levelStreamDev()
{
    devLevelScreenCountRead();
    readAtScreenWidth(getDevScreenCount(), devLevelScreenRead, streamObjectsFromDev);
    spawnAndGroup(true, getHorizontalLevelBase() + getDifficulty());
    // g_screen is 1 until the first screen is read, which takes many frames; the flag limits the
    // power-up to the first of them.
    if (g_screen == 1 && g_lifeGiven == 0) {
        powerUpSpawn(1800.0f, 500.0f, 0);
        g_lifeGiven = 1;
    }
    if (getHorizontalLives() == 0)
        g_lifeGiven = 0;
    scroll();
    sweep();
}

void levelStreamUser()
{
    levelScreenCountRead();
    readAtScreenWidth(getUserScreenCount(), levelScreenReadForStream, streamObjectsFromUser);
    spawnAndGroup(false, getHorizontalLevelBase());
    scroll();
    // Arcade loops over the user's screens.
    if (g_screen > getUserScreenCount() && g_miniBossCount == 0) {
        // With 3 screens, reading the third makes g_screen 4 and this sets it back to 1 in the
        // same frame. A mini-boss of that screen was already counted by the spawn step and delays
        // the restart until its count is 0.
        g_screen = 1;
        g_distance = 0;
        g_bossCount = 0;
        g_miniBossCount = 0;
    }
    sweep();
}

EditorObject* streamObjectsFirst()
{
    return g_stream;
}

void streamObjectPush(EditorObject* _object)
{
    listPush(g_stream, _object);
}

EditorObject* streamObjectRemove(EditorObject* _object)
{
    return editorObjectUnlink(g_stream, _object);
}

void streamObjectsClear()
{
    while (g_stream != nullptr)
        streamObjectRemove(g_stream);
}

void streamObjectsFromDev()
{
    copyCanvasToStream();
}

void streamObjectsFromUser()
{
    copyCanvasToStream();
}

void levelStreamSetSpawner(void (*_spawner)(int, float, float, std::int32_t))
{
    g_spawner = _spawner != nullptr ? _spawner : spawnKind;
}
