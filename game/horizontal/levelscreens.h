#ifndef GAME_HORIZONTAL_LEVELSCREENS_H
#define GAME_HORIZONTAL_LEVELSCREENS_H

#include "horizontal/levelscreenlayout.h"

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


// A screen's bytes for the objects from _first on, in list order.
std::string levelScreenBytes(const EditorObject* _first);
// The records of a screen's bytes in file order, in level coordinates (plus
// _offsetX). Distrusts the file: the count is capped by the bytes present
// (bytes past the count's records are damage too),
// a negative count reads nothing, a type outside the palette is dropped and
// points are held to the canvas; _damaged tells whether any of that happened.
std::vector<EditorObject> levelScreenParse(std::string_view _bytes, std::int32_t _offsetX, bool& _damaged);
// Canvas to level: trunc(trunc(c - origin) x 1.25).
std::int32_t canvasToLevelX(std::int32_t _x);
std::int32_t canvasToLevelY(std::int32_t _y);

// A counter file: exactly 4 bytes, int32 little-endian. Any other size, a
// negative count or one above 9999 is unreadable (false, _count unchanged).
std::string levelCounterBytes(std::int32_t _count);
bool levelCounterParse(std::string_view _bytes, std::int32_t& _count);

// The canvas's objects (newest first); the list owns them.
EditorObject* editorObjectsFirst();
void editorObjectPush(EditorObject* _object);
// Unlinks and frees one object; returns the one that followed it.
EditorObject* editorObjectRemove(EditorObject* _object);
// The same in the list starting at _head (the stream's list too).
EditorObject* editorObjectUnlink(EditorObject*& _head, EditorObject* _object);
void editorObjectsFree();
int editorObjectCount();
// Takes the whole canvas list out (the caller owns it until it is put back)
// and puts such a list back in front of what the canvas holds then.
EditorObject* editorObjectsDetach();
void editorObjectsAttach(EditorObject* _first);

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
// A missing counter counts 0 screens, a damaged one keeps the count; each
// fault prints "erreur de chargement" once, not at every read.
void levelScreenCountRead();
void devLevelScreenCountRead();
// Writes the user count to its counter file; false (and a message) on failure.
bool levelScreenCountWrite();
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
// Renames the user screens and their thumbnails so that screen k is the one
// that was screen _order[k]. _order must name each of 0 .. count - 1 once,
// else nothing moves. Files move through names outside the index space and
// never over an existing file; false (and a message) when a move fails, the
// moves done so far being undone where they can.
bool levelScreensReorder(const std::vector<std::int32_t>& _order);
std::string levelThumbnailPath(int _index);

// The thumbnail step's cursor: the screen it renders next.
std::int32_t getThumbnailCursor();
void setThumbnailCursor(std::int32_t _cursor);
// The two counters read into the thumbnail cursor instead of the counts
// (same messages, cursor unchanged when unreadable).
void levelScreenCountReadToCursor();
void devLevelScreenCountReadToCursor();

#endif
