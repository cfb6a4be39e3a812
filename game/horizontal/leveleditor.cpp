#include "horizontal/leveleditor.h"

#include "frontend/screensprites.h"
#include "horizontal/editortimeline.h"
#include "horizontal/levelscreens.h"
#include "horizontal/levelsprites.h"
#include "horizontal/levelstream.h"

#include "velko/core/inputmanager.h"
#include "velko/core/mouse.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

using Layout = LevelScreenLayout;

constexpr const char* kPatternFolder = "../Data/sprites/Background/bgpatern/";

constexpr int kPaletteSize = Layout::paletteSize;
constexpr int kPaletteSlots = 15;
constexpr float kCanvasScale = 0.8f;
constexpr int kHitBox = 80;

// SFML key codes.
enum Key : int { KeyA = 0, KeyC = 2, KeyP = 15, KeyS = 18, KeyV = 21, KeyX = 23, KeyZ = 25, KeyLControl = 37,
    KeyDelete = 66, KeyF12 = 96 };

struct Picture {
    const char* key;
    const char* file;
};

constexpr std::int16_t kFirstEnemyType = 9;
// Indexed by type.
constexpr Picture kPalette[kPaletteSize] = {
    {"ID1", "vide.png"},           {"Bloc_Platre", "vide.png"}, {"Bloc_Trampo", "vide.png"},
    {"Bloc_Verrou", "vide.png"},   {"Bloc_Serrure", "vide.png"}, {"Bloc_Fusil", "vide.png"},
    {"Bloc_Soin", "vide.png"},     {"Bloc_Roquette", "vide.png"}, {"Bloc_Fragmentation", "vide.png"},
    {"a", "GuepeRed.png"},         {"b", "Bulbe_type10.png"},   {"Bombardier", "Tank.png"},
    {"Boss", "Boss_horizontal0.png"}, {"Guepe", "Guepe.png"},   {"Tourelle", "Tourelle.png"},
    {"Joueur", "Mini_boss_CUT.png"}, {"c", "tireur.png"},       {"d", "vide.png"},
};

enum Ui {
    UiContour, UiHud, UiArrowRight, UiArrowLeft, UiGrid, UiSave, UiPaletteNext, UiPalettePrevious, UiSelect, UiRec,
    UiRecSelect, UiTimeline, UiTimelineLit, UiGridLit, UiRecLit, UiSaveLit, UiHelp, UiHelpLit, UiHelpPage,
    UiHelpPage2, UiHintGrid, UiHintSave, UiHintSelect, UiHintNext, UiHintPrevious, UiBackground, UiThumbnail,
    UiGridLines, UiGridLines2, UiCount
};

constexpr Picture kInterface[UiCount] = {
    {"contour", "contour.png"},
    {"HUD", "HUD.png"},
    {"Fleche1", "Fleche1.png"},
    {"Fleche2", "Fleche2.png"},
    {"button_grille", "Button_Grille.png"},
    {"button_Save", "Button_Save.png"},
    {"Sens1", "Fleche3.png"},
    {"Sens2", "Fleche4.png"},
    {"Select", "select.png"},
    {"rec", "Button_Rec.png"},
    {"recselect", "rec_select.png"},
    {"Charge", "Button_ChargementRapide.png"},
    {"GrilleSelect", "Button_ChargementRapideSelect.png"},
    {"EscadrilleSelect", "Button_GrilleSelect.png"},
    {"boulouSelect", "Button_RecSelect.png"},
    {"oohhboulouSelect", "Button_SaveSelect.png"},
    {"helpmee", "Button_Aide.png"},
    {"taglle", "Button_Aide_selected.png"},
    {"maggle", "editorhelp.png"},
    {"salegle", "editorhelp2.png"},
    {"grilleaz", "Indice texte/Grille.png"},
    {"savegarde", "Indice texte/Sauvegarde.png"},
    {"selecttion", "Indice texte/S\xc3\xa9l\xc3\xa9" "ction.png"},
    {"suivante", "Indice texte/F\xc3\xaanetre_suivante..png"},
    {"precedente", "Indice texte/F\xc3\xaanetre_pr\xc3\xa9" "c.png"},
    {"Background_editor", "bg.png"},
    {"screensb", "Thumbnail.png"},
    {"grille", "grille.png"},
    {"grille2", "grille2.png"},
};

constexpr Picture kPatterns[10] = {
    {"patern0", "bgpatern0.png"},    {"bg_patern1", "bgpartern1.png"}, {"bgpatern2", "bgpatern2.png"},
    {"bg_patern3", "bgpatern3.png"}, {"bg_patern4", "bgpatern4.png"},  {"bg_patern5", "bgpatern5.png"},
    {"bg_patern6", "bgpatern6.png"}, {"bg_patern7", "bgpatern7.png"},  {"bg_patern8", "bgpatern8.png"},
    {"bg_patern9", "bgpatern9.png"},
};

struct Editor {
    std::int16_t mouseX = 0;
    std::int16_t mouseY = 0;
    std::int16_t pressX = 0;
    std::int16_t pressY = 0;
    std::int16_t paletteOffset = 0;
    std::int16_t paletteSlot = 0;
    std::int16_t currentType = 0;
    int gridShown = 0;
    int selectMode = 0;
    int helpShown = 0;
    // The press that closed the help page, ignored until it is released.
    int helpPressHeld = 0;
    int selectAllArmed = 0;
    int dragging = 0;
    int dragVisible = 0;
    std::int16_t dragStartX = 0;
    std::int16_t dragStartY = 0;
    std::int16_t dragEndX = 0;
    std::int16_t dragEndY = 0;
    int pattern = 1;
    velko::Sprite* palette[kPaletteSize] = {};
    float pictureWidth[kPaletteSize] = {};
    float pictureHeight[kPaletteSize] = {};
    velko::Sprite* ui[UiCount] = {};
    velko::Sprite* patterns[10] = {};
    ClipboardObject* clipboard = nullptr;
};

Editor g_editor;
std::string g_requestedPicture;

bool inside(int _v, int _low, int _high)
{
    return _low < _v && _v < _high;
}

velko::Sprite* load(const std::string& _key, const std::string& _file)
{
    imageLoad(_key.c_str(), _file.c_str(), kEditorGroup);
    if (imageGetInGroup(_key.c_str(), kEditorGroup).get() == nullptr)
        return nullptr;
    return spriteCreateFromImage(_key.c_str());
}

void drawScaledAt(velko::Sprite* _sprite, float _x, float _y, float _scale)
{
    if (_sprite == nullptr)
        return;
    spriteSetScale(_sprite, _scale, _scale);
    levelSpriteDrawAt(_sprite, _x, _y);
    spriteSetScale(_sprite, 1.0f, 1.0f);
}

void sweepDead()
{
    for (EditorObject* object = editorObjectsFirst(); object != nullptr;)
        object = object->alive <= 0 ? editorObjectRemove(object) : object->next;
}

std::int16_t typeInSlot(int _slot)
{
    return static_cast<std::int16_t>((g_editor.paletteOffset + _slot) % kPaletteSize);
}

bool placeable(int _type)
{
    return _type >= 9 && _type <= 16;
}

void halfSize(int _type, float& _hw, float& _hh)
{
    _hw = kCanvasScale * g_editor.pictureWidth[_type] / 2.0f;
    _hh = kCanvasScale * g_editor.pictureHeight[_type] / 2.0f;
}

void placeStep()
{
    const int type = g_editor.currentType;
    float hw = 0.0f;
    float hh = 0.0f;
    halfSize(type, hw, hh);
    const float mx = g_editor.mouseX;
    const float my = g_editor.mouseY;
    for (const EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next) {
        const auto x = static_cast<float>(o->x);
        const auto y = static_cast<float>(o->y);
        if (x - hw < mx && mx < x + 3.0f * hw && y - hh < my && my < y + 3.0f * hh)
            return;
    }
    if (mx < Layout::canvasLeft + hw || mx > Layout::canvasRight - hw || my < Layout::canvasTop + hh ||
        my > Layout::canvasBottom - hh)
        return;
    auto* object = new EditorObject{};
    object->type = static_cast<std::uint16_t>(type);
    object->x = static_cast<std::int32_t>(std::trunc(g_editor.pressX - hw));
    object->y = static_cast<std::int32_t>(std::trunc(g_editor.pressY - hh));
    object->picture = g_editor.palette[type];
    object->alive = 1;
    editorObjectPush(object);
}

// The objects under the press take the current type.
void retype()
{
    const int type = g_editor.currentType;
    for (EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
        if (o->type != type && inside(g_editor.pressX, o->x, o->x + kHitBox) &&
            inside(g_editor.pressY, o->y, o->y + kHitBox)) {
            o->type = static_cast<std::uint16_t>(type);
            o->picture = g_editor.palette[type];
        }
}

void selectInRectangle()
{
    if (g_editor.dragStartX == g_editor.dragEndX || g_editor.dragStartY == g_editor.dragEndY)
        return;
    const int left = std::min(g_editor.dragStartX, g_editor.dragEndX);
    const int right = std::max(g_editor.dragStartX, g_editor.dragEndX);
    const int top = std::min(g_editor.dragStartY, g_editor.dragEndY);
    const int bottom = std::max(g_editor.dragStartY, g_editor.dragEndY);
    for (EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
        o->selected = left <= o->x && o->x <= right && top <= o->y && o->y <= bottom ? 1 : 0;
}

void deselectAll()
{
    for (EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
        o->selected = 0;
}

void showCursor(bool _shown)
{
    if (sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow())
        window->setMouseCursorVisible(_shown);
}

bool inCanvas(int _x, int _y)
{
    return Layout::canvasLeft <= _x && _x <= Layout::canvasRight && Layout::canvasTop <= _y &&
        _y <= Layout::canvasBottom;
}

bool pressed(int _key)
{
    return keyboardGetKey(_key) == 1;
}

bool held(int _key)
{
    const int state = keyboardGetKey(_key);
    return state == 1 || state == 2;
}

void drawToolbarHovers()
{
    const int x = g_editor.mouseX;
    const int y = g_editor.mouseY;
    const bool row = inside(y, 5, 40);
    if (row && inside(x, 10, 45)) {
        levelSpriteDrawAt(g_editor.ui[UiGridLit], 10, 5);
        levelSpriteDrawAt(g_editor.ui[UiHintGrid], 25, 35);
    }
    if ((row && inside(x, 65, 100)) || g_editor.selectMode != 0) {
        levelSpriteDrawAt(g_editor.ui[UiRecLit], 65, 5);
        levelSpriteDrawAt(g_editor.ui[UiHintSelect], 80, 35);
    }
    if (row && inside(x, 120, 155)) {
        levelSpriteDrawAt(g_editor.ui[UiSaveLit], 120, 5);
        levelSpriteDrawAt(g_editor.ui[UiHintSave], 135, 35);
    }
    if (row && 176 <= x && x < 210) {
        levelSpriteDrawAt(g_editor.ui[UiTimelineLit], 175, 5);
        levelSpriteDrawAt(g_editor.ui[UiHintNext], 190, 35);
    }
    if (row && inside(x, 230, 265))
        levelSpriteDrawAt(g_editor.ui[UiHelpLit], 230, 5);
}

} // namespace

void editorInit()
{
    // A test's fixed seed stays.
    if (!velkp::TrigTable::isSeedFixed())
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    g_editor = Editor{};
    // Types 0 to 8 are blocks without a picture: the palette opens on the
    // first enemy.
    g_editor.paletteOffset = kFirstEnemyType;
    g_editor.currentType = typeInSlot(g_editor.paletteSlot);
    levelScreenCountRead();
    devLevelScreenCountRead();
    for (int type = 0; type < kPaletteSize; ++type) {
        g_editor.palette[type] = load(kPalette[type].key, std::string(kEditorFolder) + kPalette[type].file);
        if (g_editor.palette[type] != nullptr) {
            const velkp::Vector2<float> size = spriteGetScaledSize(g_editor.palette[type]);
            g_editor.pictureWidth[type] = size.getX();
            g_editor.pictureHeight[type] = size.getY();
        }
    }
    for (int i = 0; i < UiCount; ++i)
        g_editor.ui[i] = load(kInterface[i].key, std::string(kEditorFolder) + kInterface[i].file);
    for (int i = 0; i < 10; ++i)
        g_editor.patterns[i] = load(kPatterns[i].key, std::string(kPatternFolder) + kPatterns[i].file);
}

void editorUpdate()
{
    const velkp::Vector2<float> mouse = mouseGetPosition();
    const int x = static_cast<int>(mouse.getX());
    const int y = static_cast<int>(mouse.getY());
    showCursor(!(inCanvas(x, y) && g_editor.selectMode == 0));
    g_editor.mouseX = static_cast<std::int16_t>(x);
    g_editor.mouseY = static_cast<std::int16_t>(y);
    int left = mouseGetLeftButton();
    if (g_editor.helpPressHeld != 0) {
        if (left == 2)
            left = -1;
        else
            g_editor.helpPressHeld = 0;
    }
    if (g_editor.selectMode != 0)
        editorSelectDrag(left, x, y);
    if ((left == 1 || left == 2) && g_editor.selectMode == 0)
        editorLeftHeld(x, y);
    if (velko::Mouse* wheel = velko::InputManager::getInstance()->getMouse(0)) {
        const int delta = wheel->takeWheelDelta();
        if (delta != 0)
            editorPaletteWheel(delta > 0 ? 1 : -1);
    }
    if (left == 1)
        editorLeftPress(x, y);
    const int right = mouseGetRightButton();
    if (right == 1 || right == 2)
        editorRightHeld(x, y);
}

void editorKeys()
{
    const bool control = held(KeyLControl);
    if (control && pressed(KeyC))
        editorCopy();
    if (control && pressed(KeyV))
        editorPaste(g_editor.mouseX, g_editor.mouseY);
    if (control && pressed(KeyZ))
        editorUndo();
    if (control && pressed(KeyA))
        editorArmSelectAll();
    if (held(KeyDelete))
        editorDeleteHeld();
    if (control && pressed(KeyS))
        levelScreenWrite();
    if (control && held(KeyX) && pressed(KeyP))
        devLevelScreenWrite();
    if (pressed(KeyF12))
        editorRequestFramePicture(kEditorScreenshot);
}

void editorHelpClose()
{
    const velkp::Vector2<float> mouse = mouseGetPosition();
    g_editor.mouseX = static_cast<std::int16_t>(mouse.getX());
    g_editor.mouseY = static_cast<std::int16_t>(mouse.getY());
    if (mouseGetLeftButton() == 1) {
        g_editor.helpShown = 0;
        g_editor.helpPressHeld = 1;
    }
}

void editorDraw()
{
    if (sf::RenderTarget* target = windowGetRenderTarget())
        target->clear(sf::Color::Black);
    levelSpriteDrawAt(g_editor.ui[UiBackground], 0, 0);
    levelSpriteDrawAt(g_editor.ui[UiContour], 164, 26);
    drawScaledAt(g_editor.patterns[0], 192, 54, kCanvasScale);
    drawScaledAt(g_editor.patterns[7], 192, 54, kCanvasScale);
    drawScaledAt(g_editor.patterns[8], 192, 54, kCanvasScale);
    drawScaledAt(g_editor.patterns[9], 192, 782, kCanvasScale);
    levelSpriteDrawAt(g_editor.ui[UiHud], 0, 943);
    levelSpriteDrawAt(g_editor.ui[UiArrowLeft], 92, 411);
    levelSpriteDrawAt(g_editor.ui[UiArrowRight], 1778, 411);
    levelSpriteDrawAt(g_editor.ui[UiGrid], 10, 5);
    levelSpriteDrawAt(g_editor.ui[UiPaletteNext], 70, 990);
    levelSpriteDrawAt(g_editor.ui[UiPalettePrevious], 1800, 990);
    levelSpriteDrawAt(g_editor.ui[UiRec], 65, 5);
    levelSpriteDrawAt(g_editor.ui[UiSave], 120, 5);
    levelSpriteDrawAt(g_editor.ui[UiTimeline], 175, 5);
    levelSpriteDrawAt(g_editor.ui[UiHelp], 230, 5);
    drawToolbarHovers();
    if (g_editor.gridShown != 0)
        levelSpriteDrawAt(g_editor.ui[UiGridLines], 192, 54);

    // The palette bar, each picture's larger side 100 pixels.
    for (int slot = 0; slot < kPaletteSlots; ++slot) {
        const int type = typeInSlot(slot);
        velko::Sprite* picture = g_editor.palette[type];
        const float larger = std::max(g_editor.pictureWidth[type], g_editor.pictureHeight[type]);
        if (picture != nullptr && larger > 0.0f)
            drawScaledAt(picture, 140.0f + 110.0f * static_cast<float>(slot), 965.0f, 100.0f / larger);
        if (slot == g_editor.paletteSlot)
            levelSpriteDrawAt(g_editor.ui[UiSelect], 135.0f + 110.0f * static_cast<float>(slot), 960.0f);
    }
    g_editor.currentType = typeInSlot(g_editor.paletteSlot);

    for (EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next) {
        if (o->picture == nullptr)
            continue;
        const std::uint8_t alpha = o->selected != 0 ? 150 : g_editor.selectAllArmed != 0 ? 180 : 255;
        spriteSetColor(o->picture, colorCreate(255, 255, 255, alpha));
        drawScaledAt(o->picture, static_cast<float>(o->x), static_cast<float>(o->y), kCanvasScale);
        spriteSetColor(o->picture, colorCreate(255, 255, 255, 255));
    }

    if (inCanvas(g_editor.mouseX, g_editor.mouseY) && g_editor.selectMode == 0) {
        const int type = g_editor.currentType;
        const float w = g_editor.pictureWidth[type];
        const float h = g_editor.pictureHeight[type];
        if (velko::Sprite* frame = g_editor.ui[UiSelect]) {
            spriteSetScale(frame, 0.8f * w / 100.0f + 0.1f, 0.8f * h / 100.0f + 0.1f);
            levelSpriteDrawAt(frame, g_editor.mouseX - 5.0f - 0.4f * w, g_editor.mouseY - 5.0f - 0.4f * h);
            spriteSetScale(frame, 1.0f, 1.0f);
        }
        drawScaledAt(g_editor.palette[type], g_editor.mouseX - 0.4f * w, g_editor.mouseY - 0.4f * h, kCanvasScale);
    }
    if (g_editor.selectMode != 0 && g_editor.dragging != 0 && g_editor.dragVisible != 0) {
        if (velko::Sprite* rectangle = g_editor.ui[UiRecSelect]) {
            spriteSetScale(rectangle, (g_editor.dragEndX - g_editor.dragStartX) / 100.0f,
                           (g_editor.dragEndY - g_editor.dragStartY) / 100.0f);
            levelSpriteDrawAt(rectangle, g_editor.dragStartX, g_editor.dragStartY);
        }
    }
    if (g_editor.helpShown != 0)
        levelSpriteDrawAt(g_editor.ui[UiHelpPage], 0, 0);
}

void editorFree()
{
    for (velko::Sprite*& sprite : g_editor.palette)
        screenSpriteDestroy(sprite);
    for (velko::Sprite*& sprite : g_editor.ui)
        screenSpriteDestroy(sprite);
    for (velko::Sprite*& sprite : g_editor.patterns)
        screenSpriteDestroy(sprite);
    editorObjectsClear();
    clipboardClear();
    streamObjectsClear();
    timelineClose();
    // The timeline drew some of these too: unloaded once its sprites are gone.
    for (const Picture& picture : kPalette)
        imageUnload(picture.key);
    for (const Picture& picture : kInterface)
        imageUnload(picture.key);
    for (const Picture& picture : kPatterns)
        imageUnload(picture.key);
    showCursor(true);
}

void editorObjectsClear()
{
    editorObjectsFree();
}

void clipboardClear()
{
    while (g_editor.clipboard != nullptr) {
        ClipboardObject* next = g_editor.clipboard->next;
        delete g_editor.clipboard;
        g_editor.clipboard = next;
    }
}

void editorPaletteWheel(int _delta)
{
    g_editor.paletteOffset = static_cast<std::int16_t>((g_editor.paletteOffset + _delta + kPaletteSize) % kPaletteSize);
    g_editor.currentType = typeInSlot(g_editor.paletteSlot);
    g_editor.selectAllArmed = 0;
}

void editorLeftPress(int _x, int _y)
{
    g_editor.selectAllArmed = 0;
    if (inside(_y, 5, 40)) {
        if (inside(_x, 10, 45)) {
            g_editor.gridShown = g_editor.gridShown != 0 ? 0 : 1;
        } else if (inside(_x, 65, 100)) {
            if (g_editor.selectMode != 0)
                deselectAll();
            g_editor.selectMode = g_editor.selectMode != 0 ? 0 : 1;
        } else if (inside(_x, 120, 155)) {
            levelScreenWrite();
        } else if (176 <= _x && _x < 210) {
            timelineOpen();
        } else if (inside(_x, 230, 265)) {
            g_editor.helpShown = 1;
        }
    }
    if (inside(_y, 411, 561)) {
        if (inside(_x, 92, 142))
            g_editor.pattern = g_editor.pattern == 1 ? 9 : g_editor.pattern - 1;
        else if (inside(_x, 1778, 1828))
            g_editor.pattern = g_editor.pattern == 9 ? 1 : g_editor.pattern + 1;
    }
    if (inside(_y, 990, 1030)) {
        if (inside(_x, 70, 120))
            editorPaletteWheel(1);
        else if (inside(_x, 1800, 1850))
            editorPaletteWheel(-1);
    }
}

void editorLeftHeld(int _x, int _y)
{
    g_editor.mouseX = static_cast<std::int16_t>(_x);
    g_editor.mouseY = static_cast<std::int16_t>(_y);
    g_editor.pressX = static_cast<std::int16_t>(_x);
    g_editor.pressY = static_cast<std::int16_t>(_y);
    for (int slot = 0; slot < kPaletteSlots; ++slot)
        if (140 + 110 * slot <= _x && _x <= 240 + 110 * slot && 965 <= _y && _y <= 1065)
            g_editor.paletteSlot = static_cast<std::int16_t>(slot);
    g_editor.currentType = typeInSlot(g_editor.paletteSlot);
    if (placeable(g_editor.currentType))
        placeStep();
    retype();
}

void editorRightHeld(int _x, int _y)
{
    for (EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
        if (inside(_x, o->x, o->x + kHitBox) && inside(_y, o->y, o->y + kHitBox))
            o->alive = static_cast<std::int16_t>(o->alive - 1);
    sweepDead();
    g_editor.selectAllArmed = 0;
}

void editorSelectDrag(int _state, int _x, int _y)
{
    if (_state == 1) {
        g_editor.dragStartX = static_cast<std::int16_t>(_x);
        g_editor.dragStartY = static_cast<std::int16_t>(_y);
        g_editor.dragEndX = g_editor.dragStartX;
        g_editor.dragEndY = g_editor.dragStartY;
        g_editor.dragging = 1;
    }
    if ((_state == 1 || _state == 2) && g_editor.dragging != 0) {
        g_editor.dragEndX = static_cast<std::int16_t>(_x);
        g_editor.dragEndY = static_cast<std::int16_t>(_y);
        g_editor.dragVisible = 1;
    }
    if (_state == 0) {
        g_editor.dragging = 0;
        g_editor.dragVisible = 0;
    }
    selectInRectangle();
}

void editorCopy()
{
    // Appended in list order.
    ClipboardObject** tail = &g_editor.clipboard;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    for (const EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next) {
        if (o->selected == 0)
            continue;
        *tail = new ClipboardObject{o->type, o->x, o->y, o->alive, o->reserved, o->selected, o->picture, nullptr};
        tail = &(*tail)->next;
    }
}

void editorPaste(int _x, int _y)
{
    if (g_editor.clipboard == nullptr)
        return;
    // The group keeps its shape, its first object at the mouse, held to the canvas.
    const std::int32_t dx = _x - g_editor.clipboard->x;
    const std::int32_t dy = _y - g_editor.clipboard->y;
    for (const ClipboardObject* c = g_editor.clipboard; c != nullptr; c = c->next) {
        auto* object = new EditorObject{};
        object->type = c->type;
        object->x = std::clamp(c->x + dx, Layout::canvasLeft, Layout::canvasRight);
        object->y = std::clamp(c->y + dy, Layout::canvasTop, Layout::canvasBottom);
        object->alive = c->alive;
        object->reserved = c->reserved;
        object->selected = c->selected;
        object->picture = c->picture;
        editorObjectPush(object);
    }
    clipboardClear();
}

void editorUndo()
{
    if (EditorObject* newest = editorObjectsFirst())
        editorObjectRemoveOne(newest);
}

void editorArmSelectAll()
{
    g_editor.selectAllArmed = 1;
}

void editorDeleteHeld()
{
    if (g_editor.selectAllArmed != 0) {
        for (EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
            o->alive = static_cast<std::int16_t>(o->alive - 1);
        sweepDead();
        g_editor.selectAllArmed = 0;
    }
    for (EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
        if (o->selected != 0)
            o->alive = static_cast<std::int16_t>(o->alive - 1);
    sweepDead();
}

void editorObjectRemoveOne(EditorObject* _object)
{
    _object->alive = static_cast<std::int16_t>(_object->alive - 1);
    sweepDead();
}

const char* editorPaletteKey(int _type)
{
    return kPalette[_type].key;
}

std::int16_t editorGetPaletteOffset()
{
    return g_editor.paletteOffset;
}

std::int16_t editorGetPaletteSlot()
{
    return g_editor.paletteSlot;
}

std::int16_t editorGetCurrentType()
{
    return g_editor.currentType;
}

void editorSetPaletteSlot(std::int16_t _slot)
{
    g_editor.paletteSlot = _slot;
    g_editor.currentType = typeInSlot(_slot);
}

void editorSetPaletteOffset(std::int16_t _offset)
{
    g_editor.paletteOffset = _offset;
    g_editor.currentType = typeInSlot(g_editor.paletteSlot);
}

void editorGetPictureSize(int _type, float& _width, float& _height)
{
    _width = g_editor.pictureWidth[_type];
    _height = g_editor.pictureHeight[_type];
}

void editorSetPictureSize(int _type, float _width, float _height)
{
    g_editor.pictureWidth[_type] = _width;
    g_editor.pictureHeight[_type] = _height;
}

int editorGetBackgroundPattern()
{
    return g_editor.pattern;
}

bool editorGridShown()
{
    return g_editor.gridShown != 0;
}

bool editorSelectMode()
{
    return g_editor.selectMode != 0;
}

bool editorHelpShown()
{
    return g_editor.helpShown != 0;
}

bool editorSelectAllArmed()
{
    return g_editor.selectAllArmed != 0;
}

int editorClipboardCount()
{
    int count = 0;
    for (const ClipboardObject* c = g_editor.clipboard; c != nullptr; c = c->next)
        ++count;
    return count;
}

bool editorSaveFramePicture(const std::string& _path)
{
    auto* texture = dynamic_cast<sf::RenderTexture*>(windowGetRenderTarget());
    if (texture == nullptr)
        return false;
    texture->display();
    const sf::Image picture = texture->getTexture().copyToImage();
    // The temporary name keeps the extension, which picks the format.
    const std::size_t dot = _path.rfind('.');
    const std::string temporary = _path.substr(0, dot) + ".tmp" + std::to_string(::getpid()) + _path.substr(dot);
    if (!picture.saveToFile(temporary) || std::rename(temporary.c_str(), _path.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::printf("picture %s could not be saved\n", _path.c_str());
        return false;
    }
    return true;
}

void editorRequestFramePicture(const std::string& _path)
{
    g_requestedPicture = _path;
}

void editorSaveRequestedPicture()
{
    if (g_requestedPicture.empty())
        return;
    editorSaveFramePicture(g_requestedPicture);
    g_requestedPicture.clear();
}
