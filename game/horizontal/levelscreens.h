#ifndef GAME_HORIZONTAL_LEVELSCREENS_H
#define GAME_HORIZONTAL_LEVELSCREENS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velko {
class Sprite;
}

// The level screens' files: each screen is the objects the editor placed on
// its canvas (x 192..1728, y 54..918, a 0.8 picture of a 1920 x 1080 screen),
// saved as a count and fixed 22-byte little-endian records.

// One placed object; its list owns it, the palette owns its picture.
struct EditorObject {
    std::uint16_t type;
    std::int32_t x;
    std::int32_t y;
    EditorObject* next;
    std::int16_t alive;
    std::int16_t reserved;
    std::int16_t selected;
    std::int16_t spawned;
    velko::Sprite* picture;
};

// The file layout, shared by the readers, the writers and the generator.
struct LevelScreenLayout {
    static constexpr std::size_t header = 2;
    static constexpr std::size_t record = 22;
    static constexpr std::size_t reserved = 0;
    static constexpr std::size_t x = 2;
    static constexpr std::size_t y = 6;
    static constexpr std::size_t selected = 10;
    static constexpr std::size_t picture = 12;
    static constexpr std::size_t type = 16;
    static constexpr std::size_t alive = 18;
    // Two bytes after alive, written 0 and ignored.
    static constexpr int paletteSize = 18;
    static constexpr int canvasLeft = 192;
    static constexpr int canvasTop = 54;
    static constexpr int canvasRight = 1728;
    static constexpr int canvasBottom = 918;
    static constexpr std::int32_t counterMax = 9999;
};

// A screen's bytes for the objects from _first on, in list order.
std::string levelScreenBytes(const EditorObject* _first);
// The records of a screen's bytes in file order, in level coordinates (plus
// _offsetX). Distrusts the file: the count is capped by the bytes present,
// a negative count reads nothing, a type outside the palette is dropped and
// points are held to the canvas; _damaged tells whether any of that happened.
std::vector<EditorObject> levelScreenParse(std::string_view _bytes, std::int32_t _offsetX, bool& _damaged);
// Canvas to level: trunc(trunc(c - origin) x 1.25).
std::int32_t canvasToLevelX(std::int32_t _x);
std::int32_t canvasToLevelY(std::int32_t _y);

// A counter file: 4 bytes, int32 little-endian. Shorter, negative or above
// 9999 is unreadable (false, _count unchanged).
std::string levelCounterBytes(std::int32_t _count);
bool levelCounterParse(std::string_view _bytes, std::int32_t& _count);

// The canvas's objects (newest first); the list owns them.
EditorObject* editorObjectsFirst();
void editorObjectPush(EditorObject* _object);
// Unlinks and frees one object; returns the one that followed it.
EditorObject* editorObjectRemove(EditorObject* _object);
void editorObjectsFree();
int editorObjectCount();

// The user set ("../data/save/modeStory_<n>", streamed in arcade mode) and
// the developer set ("../data/savedevstory/modeStorydev_<n>", the story),
// each counted by its "Nombre_de_save" file.
std::string userScreenPath(int _index);
std::string devScreenPath(int _index);
std::int32_t getUserScreenCount();
std::int32_t getDevScreenCount();
// Saves the canvas as the set's next screen, counts it and empties the
// canvas; a save that fails is reported and keeps the canvas and the count.
bool levelScreenWrite();
bool devLevelScreenWrite();
// An unreadable counter prints "erreur de chargement" and keeps the count.
void levelScreenCountRead();
void devLevelScreenCountRead();
// Add a screen's objects to the canvas list in level coordinates: user
// screen n; user screen n - 1 one screen to the right (the stream); the
// developer's screen n - 1 one screen to the right, on an emptied list.
void levelScreenRead(int _n);
void levelScreenReadForStream(int _n);
void devLevelScreenRead(int _n);

// The level editor's count of saved level screens (the user set's).
int levelEditorGetSaveCount();
void levelEditorSetSaveCount(int _count);

// Deletes the user screens 0 .. count - 1 and their counter file; the count
// becomes 0, so the next save starts again at 0.
void levelScreensDeleteAll();
// Deletes the thumbnails 0 .. count - 1 (the screens stay).
void levelThumbnailsDeleteAll();
// Deletes user screen i (0 <= i < count) and its thumbnail, and closes the gap.
void levelScreenDelete(int _index);

#endif
