#ifndef GAME_HORIZONTAL_LEVELEDITOR_H
#define GAME_HORIZONTAL_LEVELEDITOR_H

#include <cstdint>
#include <string>

struct EditorObject;
namespace velko {
class Sprite;
}

// The level editor (state 7 in game mode 2): the palette of 18 object types,
// the canvas (x 192..1728, y 54..918, a 0.8 picture of one level screen)
// with its objects, the toolbar, the selection, copy and paste, and the
// saves of the level-screen files. The editor owns its pictures' sprites and
// the clipboard; the objects belong to the canvas list of the screen files.

// The editor's and the timeline's pictures: their folder and resource
// group; F12 saves the view here.
inline constexpr const char* kEditorFolder = "../Data/sprites/Map_editor_horiz/";
inline constexpr const char* kEditorGroup = "General";
inline constexpr const char* kEditorScreenshot = "../data/PlayerScreen/test.png";

// One copied object waiting for a paste; the clipboard list owns it.
struct ClipboardObject {
    std::uint16_t type;
    std::int32_t x;
    std::int32_t y;
    std::int16_t alive;
    std::int16_t reserved;
    std::int16_t selected;
    velko::Sprite* picture;
    ClipboardObject* next;
};

void editorInit();
void editorUpdate();
void editorKeys();
void editorHelpClose();
void editorDraw();
void editorFree();
void editorObjectsClear();
void clipboardClear();

// The steps of one frame, as the input calls them (view pixels).
void editorPaletteWheel(int _delta);
// A left press of this frame at the point: toolbar and arrows.
void editorLeftPress(int _x, int _y);
// The left button held at the point: the palette slot, then the place step.
void editorLeftHeld(int _x, int _y);
// The right button held at the point: the objects under it go.
void editorRightHeld(int _x, int _y);
// The selection's drag: pressed, held or released at the point.
void editorSelectDrag(int _state, int _x, int _y);
void editorCopy();
void editorPaste(int _x, int _y);
void editorUndo();
void editorArmSelectAll();
void editorDeleteHeld();
// Lowers an object's alive by one, then frees every object at 0 or less.
void editorObjectRemoveOne(EditorObject* _object);

// The palette: offset 0..17 of slot 0, the selected slot 0..14, the type
// it shows; a type's picture size (0 x 0 when it did not load).
std::int16_t editorGetPaletteOffset();
std::int16_t editorGetPaletteSlot();
std::int16_t editorGetCurrentType();
void editorSetPaletteSlot(std::int16_t _slot);
void editorSetPaletteOffset(std::int16_t _offset);
void editorGetPictureSize(int _type, float& _width, float& _height);
// A type's picture key in the image group (type 0..17).
const char* editorPaletteKey(int _type);
// Test seam: a type's picture size as if its picture had loaded.
void editorSetPictureSize(int _type, float _width, float _height);

int editorGetBackgroundPattern();
bool editorGridShown();
bool editorSelectMode();
bool editorHelpShown();
bool editorSelectAllArmed();
int editorClipboardCount();

// Saves the frame's picture (the render target, 1920 x 1080) through a
// temporary file; the extension chooses the format. False on failure.
bool editorSaveFramePicture(const std::string& _path);
// F12: the frame's picture saved once this frame is drawn, by the call that
// follows the frame's drawing.
void editorRequestFramePicture(const std::string& _path);
void editorSaveRequestedPicture();

#endif
